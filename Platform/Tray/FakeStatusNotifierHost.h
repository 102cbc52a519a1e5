#pragma once

#include "Platform/Tray/StatusNotifierHost.h"

#include <optional>
#include <utility>
#include <vector>

namespace lumaret {

// Test double: a watcher that a test makes appear and go; the item last
// published is kept, with the number of publications.
class FakeStatusNotifierHost final : public StatusNotifierHost {
public:
    bool watcherPresent() const override { return present; }
    // Answered at once without a watcher; else when the test calls answer().
    void askHostRegistered(std::function<void(bool)> answer) override {
        if (present)
            questions.push_back(std::move(answer));
        else
            answer(false);
    }
    void publish(const StatusNotifierContent& content) override {
        item = content;
        ++publications;
    }
    void withdraw() override { item.reset(); }
    bool published() const override { return item.has_value(); }

    void appear() {
        present = true;
        notifyWatcherChanged();
    }
    // The watcher replies to every question asked so far.
    void answer() {
        for (auto& question : std::exchange(questions, {}))
            question(hostShown);
    }
    // Questions left unanswered find no watcher.
    void vanish() {
        present = false;
        for (auto& question : std::exchange(questions, {}))
            question(false);
        notifyWatcherChanged();
    }

    bool present = false;
    bool hostShown = true;
    std::vector<std::function<void(bool)>> questions;
    std::optional<StatusNotifierContent> item;
    int publications = 0;
};

} // namespace lumaret

#pragma once

#include "Platform/Tray/StatusNotifierHost.h"

#include <optional>

namespace lumaret {

// Test double: a watcher that a test makes appear and go; the item last
// published is kept, with the number of publications.
class FakeStatusNotifierHost final : public StatusNotifierHost {
public:
    bool watcherPresent() const override { return present; }
    bool hostRegistered() const override { return present && hostShown; }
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
    void vanish() {
        present = false;
        notifyWatcherChanged();
    }

    bool present = false;
    bool hostShown = true;
    std::optional<StatusNotifierContent> item;
    int publications = 0;
};

} // namespace lumaret

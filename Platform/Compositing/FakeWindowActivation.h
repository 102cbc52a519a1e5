#pragma once

#include "Platform/Compositing/WindowActivation.h"

#include <string>
#include <vector>

namespace lumaret {

// Test double: answers whether a token is needed and whether the window is
// active as a test says, and records
// each activation (with its token and user time) and each completed start.
class FakeWindowActivation final : public WindowActivation {
public:
    bool needsToken() const override { return tokenNeeded; }
    void activate(QWindow&, const std::string& token,
                  std::optional<std::uint32_t> userTime) override {
        activations.push_back(token);
        userTimes.push_back(userTime);
    }
    bool isActive(const QWindow&) const override { return windowActive; }
    void completeStartup(const std::string& startupId) override {
        completedStartups.push_back(startupId);
    }

    bool tokenNeeded = true;
    bool windowActive = true;
    std::vector<std::string> activations;
    std::vector<std::optional<std::uint32_t>> userTimes;
    std::vector<std::string> completedStartups;
};

} // namespace lumaret

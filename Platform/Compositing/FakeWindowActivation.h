#pragma once

#include "Platform/Compositing/WindowActivation.h"

#include <string>
#include <vector>

namespace lumaret {

// Test double: answers whether a token is needed and whether a window is
// active as a test says, and records each activation (its window, token and
// user time) and each completed start.
class FakeWindowActivation final : public WindowActivation {
public:
    bool needsToken() const override { return tokenNeeded; }
    void activate(QWindow& window, const std::string& token,
                  std::optional<std::uint32_t> userTime) override {
        activations.push_back(token);
        userTimes.push_back(userTime);
        windows.push_back(&window);
    }
    bool isActive(const QWindow& window) const override {
        return activeWindow != nullptr ? activeWindow == &window : windowActive;
    }
    void completeStartup(const std::string& startupId) override {
        completedStartups.push_back(startupId);
    }

    bool tokenNeeded = true;
    bool windowActive = true;
    // When set, the one window the display server names active (else any
    // is as `windowActive` says).
    const QWindow* activeWindow = nullptr;
    std::vector<std::string> activations;
    std::vector<std::optional<std::uint32_t>> userTimes;
    std::vector<const QWindow*> windows;
    std::vector<std::string> completedStartups;
};

} // namespace lumaret

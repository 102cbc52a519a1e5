#pragma once

#include "Platform/Compositing/WindowActivation.h"

#include <string>
#include <vector>

namespace lumaret {

// Test double: answers whether a token is needed as a test says, and records
// each activation (with its token) and each completed start.
class FakeWindowActivation final : public WindowActivation {
public:
    bool needsToken() const override { return tokenNeeded; }
    void activate(QWindow&, const std::string& token) override { activations.push_back(token); }
    void completeStartup(const std::string& startupId) override {
        completedStartups.push_back(startupId);
    }

    bool tokenNeeded = true;
    std::vector<std::string> activations;
    std::vector<std::string> completedStartups;
};

} // namespace lumaret

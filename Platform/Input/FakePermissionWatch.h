#pragma once

#include "Platform/Input/PermissionWatch.h"

#include <string>
#include <vector>

namespace lumaret {

// Test double: a watch that fires when the test says. Install it with
// FakePermissionWatch::install(); `folders` records what was watched.
class FakePermissionWatch final : public PermissionWatch {
public:
    struct State {
        std::vector<std::string> folders;
        Callback callback;
        int live = 0;
    };

    static State& state() {
        static State s;
        return s;
    }
    static void install() {
        state() = State();
        setFactory([](const std::string& folder, Callback onChange) {
            state().folders.push_back(folder);
            state().callback = std::move(onChange);
            return std::make_unique<FakePermissionWatch>();
        });
    }
    static void uninstall() {
        setFactory(nullptr);
        state() = State();
    }
    // Something changed in the device folder.
    static void fire() {
        if (state().callback && state().live > 0)
            state().callback();
    }

    FakePermissionWatch() { ++state().live; }
    ~FakePermissionWatch() override { --state().live; }
};

} // namespace lumaret

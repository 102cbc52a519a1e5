#pragma once

#include <functional>

namespace lumaret {

// The two ways the panel reaches the application; they do nothing until the
// application sets them at launch.
struct PanelActions {
    static inline std::function<void()> askAccessibility = [] {
    };
    static inline std::function<void()> checkForUpdates = [] {
    };
};

} // namespace lumaret

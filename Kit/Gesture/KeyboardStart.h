#pragma once

#include <optional>

namespace lumaret {

// The level a keyboard-light slide starts from.
struct KeyboardStart {
    // The level read now unless the light is dimmed (then it does not show the user's level),
    // else the last level the system knew; clamped to 0...1, and a value that is
    // not finite counts as 0.
    static std::optional<double> level(std::optional<double> read, bool dimmed,
                                       std::optional<double> lastKnown);
};

} // namespace lumaret

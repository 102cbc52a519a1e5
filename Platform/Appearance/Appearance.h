#pragma once

namespace lumaret {

// The user's choices about how the interface looks and moves, as the desktop
// reports them at one moment.
struct Appearance {
    bool dark = false;
    bool increasedContrast = false;
    bool reduceMotion = false;
    // The desktop has no such setting on Linux: off unless a test sets it.
    bool reduceTransparency = false;

    bool operator==(const Appearance&) const = default;
};

} // namespace lumaret

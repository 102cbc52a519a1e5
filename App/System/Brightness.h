#pragma once

#include "Kit/Gesture/BrightnessTarget.h"
#include "Kit/Gesture/DisplayCandidate.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace lumaret {

// Which displays a brightness slide could drive and where it starts. The
// built-in panel is read through its sysfs backlight (and stepped with the
// brightness keys); external displays are reached over DDC/CI through the
// external-display registry. Main thread.
struct Brightness {
    Brightness() = delete;

    // One per online display, in the display list's order.
    static std::vector<DisplayCandidate> candidates();
    // The level a brightness slide on the chosen display starts from; nothing
    // when it cannot be read. Not clamped.
    static std::optional<double> startLevel(const BrightnessTarget::Choice& choice);
};

} // namespace lumaret

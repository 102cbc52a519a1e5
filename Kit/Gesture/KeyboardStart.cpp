/*
 * Picks the level a keyboard-light slide starts from, using the current read or the last known
 * level.
 */
#include "Kit/Gesture/KeyboardStart.h"

#include "Kit/Gesture/LevelStepper.h"

namespace lumaret {

std::optional<double> KeyboardStart::level(std::optional<double> read, bool dimmed,
                                           std::optional<double> lastKnown) {
    // When the light is dimmed, the last known level is used even if a read is present.
    const std::optional<double> start = read && !dimmed ? read : lastKnown;
    if (!start)
        return std::nullopt;
    return clampLevel(*start);
}

} // namespace lumaret

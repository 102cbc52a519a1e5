/*
 * Moves a level clamped to 0...1 by scaled deltas and reports a tick for each sixteenth crossed or
 * end reached.
 */
#include "Kit/Gesture/LevelStepper.h"

#include <algorithm>
#include <cmath>

namespace lumaret {

double clampLevel(double value) {
    if (!std::isfinite(value))
        return 0;
    return std::clamp(value, 0.0, 1.0);
}

LevelStepper::LevelStepper(double level, double speed) : level(clampLevel(level)), speed(speed) {}

std::optional<LevelStepper::Step> LevelStepper::move(double delta) {
    const double movement = delta * speed;
    // `level` is a public field, so it can be NaN even though the constructor clamps it.
    if (!std::isfinite(movement) || std::isnan(level))
        return std::nullopt;
    const double next = std::clamp(level + movement, 0.0, 1.0);
    if (next == level)
        return std::nullopt;
    // Example: going from 0.10 to 0.13 takes floor(16·level) from 1 to 2, so it ticks; reaching
    // exactly 0 or 1 always ticks.
    const bool tick = std::floor(16 * next) != std::floor(16 * level) || next == 0.0 || next == 1.0;
    level = next;
    return Step{next, tick};
}

} // namespace lumaret

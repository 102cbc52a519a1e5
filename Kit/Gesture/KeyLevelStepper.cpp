#include "Kit/Gesture/KeyLevelStepper.h"

#include "Kit/Gesture/LevelStepper.h"

#include <algorithm>
#include <cmath>

namespace lumaret {

namespace {

// Keeps a level that sits on a grid point up to rounding from counting as between two.
constexpr double gridTolerance = 1e-6;

bool isAtEnd(double level) {
    return level == 0.0 || level == 1.0;
}

double nextGridPoint(double level, double grid, bool up) {
    if (up)
        return std::min(1.0, (std::floor(grid * level + gridTolerance) + 1) / grid);
    return std::max(0.0, (std::ceil(grid * level - gridTolerance) - 1) / grid);
}

// The sixteenth a level lies in, rounded toward where the presses went.
double sixteenth(double level, bool up) {
    const double scaled = KeyLevelStepper::steps * level;
    return up ? std::floor(scaled + gridTolerance) : std::ceil(scaled - gridTolerance);
}

} // namespace

KeyLevelStepper::KeyLevelStepper(double level, double speed)
    : level(clampLevel(level)), speed(speed) {}

std::optional<KeyLevelStepper::Step> KeyLevelStepper::move(double delta, bool fine, int limit) {
    const double grid = fine ? fineSteps : steps;
    const double unit = 1 / grid;

    // Non-finite input (or an overflowing sum) must never reach the press count.
    const double travel = travel_ + delta * speed;
    const double units = travel / unit;
    if (!std::isfinite(units))
        return std::nullopt;
    travel_ = travel;

    // Pushing against an end keeps nothing.
    if ((level >= 1 && travel_ > 0) || (level <= 0 && travel_ < 0)) {
        travel_ = 0;
        return std::nullopt;
    }

    const double whole = std::trunc(travel_ / unit);
    if (whole == 0)
        return std::nullopt;
    travel_ -= whole * unit;

    const int count = static_cast<int>(std::min(std::fabs(whole), double(std::max(limit, 0))));
    if (count == 0) {
        if (isAtEnd(level))
            travel_ = 0;
        return std::nullopt;
    }

    const bool up = whole > 0;
    const double startLevel = level;
    double current = level;
    int keys = 0;
    for (int i = 0; i < count; ++i) {
        const double point = nextGridPoint(current, grid, up);
        if (point == current)
            break;
        current = point;
        level = point;
        keys += up ? 1 : -1;
    }
    if (isAtEnd(current))
        travel_ = 0;
    if (keys == 0)
        return std::nullopt;

    const bool tick = sixteenth(current, up) != sixteenth(startLevel, up) || isAtEnd(current);
    return Step{keys, current, tick};
}

} // namespace lumaret

#pragma once

#include <optional>

namespace lumaret {

// A continuous level 0...1 driven by slide deltas (a display written over DDC/CI).
struct LevelStepper {
    struct Step {
        double level = 0;
        // The level crossed a sixteenth or reached an end.
        bool tick = false;
        bool operator==(const Step&) const = default;
    };

    double level = 0;
    double speed = 1;

    // `level` is clamped to 0...1; a level that is not finite starts at 0.
    LevelStepper(double level, double speed);

    // Nothing when the level does not change. A delta that is not finite moves nothing.
    std::optional<Step> move(double delta);

    bool operator==(const LevelStepper&) const = default;
};

// Clamps to 0...1; a value that is not finite (a failed read) becomes 0.
double clampLevel(double value);

} // namespace lumaret

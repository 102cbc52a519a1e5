#pragma once

#include <optional>

namespace lumaret {

// Turns slide deltas into presses of a level key (volume, built-in brightness,
// keyboard light) while tracking the level the system will show: 1/16 per
// press, 1/64 in fine mode.
class KeyLevelStepper {
public:
    static constexpr int steps = 16;
    static constexpr int fineSteps = 64;

    struct Step {
        // Signed number of presses: positive presses the up key.
        int keys = 0;
        double level = 0;
        // The level crossed a sixteenth or reached an end.
        bool tick = false;
        bool operator==(const Step&) const = default;
    };

    double level = 0;
    double speed = 1;

    // `level` is clamped to 0...1; a level that is not finite starts at 0.
    KeyLevelStepper(double level, double speed);

    // At most `limit` presses per call; presses beyond it are dropped, not
    // carried. A delta that is not finite moves nothing.
    std::optional<Step> move(double delta, bool fine, int limit);

    // Movement not yet worth a press, with its sign.
    double travel() const { return travel_; }

    bool operator==(const KeyLevelStepper&) const = default;

private:
    double travel_ = 0;
};

} // namespace lumaret

#pragma once

#include "Kit/Gesture/Actions.h"

#include <optional>

namespace lumaret {

// Whole key presses of a fixed travel (scrub, zoom, tab switching).
class KeyStepper {
public:
    explicit KeyStepper(double step) : step_(step) {}

    // The travel per press for an action that steps by keys; nothing for the others.
    static std::optional<double> step(SlideAction action);

    // The signed number of presses, at most `limit` either way; presses beyond
    // it are dropped. A delta that is not finite moves nothing.
    int move(double delta, int limit);

    double step() const { return step_; }
    double travel() const { return travel_; }

    bool operator==(const KeyStepper&) const = default;

private:
    double step_;
    double travel_ = 0;
};

} // namespace lumaret

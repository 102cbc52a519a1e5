/*
 * Emits one skip each time the accumulated travel reaches a step.
 */
#include "Kit/Gesture/TrackStepper.h"

#include <cmath>

namespace lumaret {

std::optional<TrackStepper::Skip> TrackStepper::move(double delta) {
    if (!std::isfinite(delta))
        return std::nullopt;
    travel += delta;
    // Example: 0.1 then 0.1 gives 0.2, which yields next, and travel restarts at 0.
    if (!(std::fabs(travel) >= step))
        return std::nullopt;
    const Skip skip = travel > 0 ? Skip::next : Skip::previous;
    travel = 0;
    return skip;
}

} // namespace lumaret

#include "Kit/Gesture/KeyStepper.h"

#include <algorithm>
#include <cmath>

namespace lumaret {

std::optional<double> KeyStepper::step(SlideAction action) {
    switch (action) {
    case SlideAction::scrub:
        return 0.05;
    case SlideAction::zoom:
        return 0.12;
    case SlideAction::tabs:
        return 0.15;
    default:
        return std::nullopt;
    }
}

int KeyStepper::move(double delta, int limit) {
    // A step of 0 or a non-finite delta gives no finite press count: no movement.
    const double travel = travel_ + delta;
    const double steps = travel / step_;
    if (!std::isfinite(steps))
        return 0;
    travel_ = travel;
    const double whole = std::trunc(steps);
    if (whole == 0)
        return 0;
    travel_ -= whole * step_;
    const double bound = std::max(limit, 0);
    return static_cast<int>(std::clamp(whole, -bound, bound));
}

} // namespace lumaret

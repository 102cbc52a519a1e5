/*
 * Converts slide deltas to whole pixels and keeps the fraction of a pixel for the next call.
 */
#include "Kit/Gesture/ScrollStepper.h"

#include <cmath>
#include <limits>

namespace lumaret {

namespace {

// 2^63: the first double above the int64 range.
constexpr double int64Bound = 9223372036854775808.0;

std::int64_t saturatedPixels(double whole) {
    // At or beyond 2^63 the cast to int64 would overflow, so the count saturates.
    if (whole >= int64Bound)
        return std::numeric_limits<std::int64_t>::max();
    if (whole < -int64Bound)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(whole);
}

} // namespace

std::int64_t ScrollStepper::move(double delta) {
    const double pixels = delta * pixelsPerPad * speed_ + carry_;
    // A non-finite result leaves the carry as it was.
    if (!std::isfinite(pixels))
        return 0;
    // Example: delta 0.001 at speed 1 gives 1.2 pixels, so 1 is returned and 0.2 is carried; trunc
    // gives the carry the same sign as the movement.
    const double whole = std::trunc(pixels);
    carry_ = pixels - whole;
    return saturatedPixels(whole);
}

} // namespace lumaret

/*
 * Builds a span that is ordered, inside 0...1 and at least minLength long; a non-finite end falls
 * back to that end of the whole edge.
 */
#include "Kit/Gesture/EdgeSpan.h"

#include <algorithm>
#include <cmath>

namespace lumaret {

namespace {
double clampUnit(double value) {
    if (!(value > 0))
        return 0;
    return value > 1 ? 1 : value;
}
} // namespace

EdgeSpan::EdgeSpan(double startValue, double endValue) {
    const double a = clampUnit(std::isfinite(startValue) ? startValue : 0);
    const double b = clampUnit(std::isfinite(endValue) ? endValue : 1);
    start = std::min(a, b);
    end = std::max(a, b);
    if (end - start < minLength) {
        double middle = (start + end) * 0.5;
        // The middle is kept within 0.1...0.9 so the widened span stays inside the edge: 0.02 to
        // 0.05 has middle 0.035, which is raised to 0.1, giving 0 to 0.2.
        if (middle <= 0.1)
            middle = 0.1;
        else if (middle > 0.9)
            middle = 0.9;
        start = middle - 0.1;
        end = middle + 0.1;
    }
}

} // namespace lumaret

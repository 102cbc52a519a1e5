#pragma once

#include "Kit/Gesture/Actions.h"

namespace lumaret {

// The active stretch of one edge, as fractions along it. Construction
// normalises: ordered, inside 0...1 and at least minLength long. Assigning a
// field directly does not normalise.
struct EdgeSpan {
    static constexpr double minLength = 0.2;

    double start = 0;
    double end = 1;

    // The whole edge.
    constexpr EdgeSpan() = default;
    EdgeSpan(double start, double end);

    static constexpr EdgeSpan whole() { return EdgeSpan(); }

    // The fraction along `edge` of a touch at pad fractions x (from the left) and
    // y (from the front): x for bottom and top, 1 - y for left and right.
    static constexpr double along(Edge edge, double x, double y) {
        return slidesVertically(edge) ? 1 - y : x;
    }
    constexpr bool contains(double t) const { return start <= t && t <= end; }
    constexpr bool isWhole() const { return start <= 0 && end >= 1; }

    constexpr bool operator==(const EdgeSpan&) const = default;
};

} // namespace lumaret

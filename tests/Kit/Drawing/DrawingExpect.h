/*
 * Gives the drawing tests one tolerant comparison each for Point, Vec3 and Rect. Each checks every
 * field with EXPECT_NEAR, so a failure reports all mismatched fields and the test goes on.
 */
#pragma once

#include "Kit/Drawing/Geometry.h"

#include <gtest/gtest.h>

namespace lumaret {

// Millimetre and point values computed in doubles agree to far better than this.
inline constexpr double tightTolerance = 1e-9;

inline void expectNear(Point actual, Point expected, double tolerance = tightTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

inline void expectNear(Vec3 actual, Vec3 expected, double tolerance = tightTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A Rect is compared by origin and size. An error in width therefore shows once, not again as an
// error in maxX.
inline void expectNear(const Rect& actual, const Rect& expected,
                       double tolerance = tightTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

} // namespace lumaret

/*
 * Checks the easing curve, the reduce-motion durations and the animated value that moves each
 * layer of the pad view between states. The value samples the curve at elapsed time over duration,
 * so a retarget mid-run starts from the value last shown, not from the old start.
 */
#include "App/UI/Settings/PadView/PadViewAnimation.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

TEST(PadCurve, RunsFromZeroToOneWithoutOvershootQuickToStart) {
    EXPECT_EQ(PadCurve::value(0), 0);
    EXPECT_EQ(PadCurve::value(1), 1);
    EXPECT_EQ(PadCurve::value(-0.5), 0);
    EXPECT_EQ(PadCurve::value(1.5), 1);
    double previous = 0;
    for (int i = 1; i <= 100; ++i) {
        const double v = PadCurve::value(i / 100.0);
        EXPECT_GE(v, previous);
        EXPECT_LE(v, 1.0);
        previous = v;
    }
    // Both control points sit at full height: most of the way is done early.
    EXPECT_GT(PadCurve::value(0.25), 0.75);
    // At the Bézier parameter 1/2: x = 0.375 * (0.22 + 0.36) + 0.125, y = 0.875.
    EXPECT_NEAR(PadCurve::value(0.375 * 0.58 + 0.125), 0.875, 1e-6);
}

TEST(PadDurations, ReduceMotionShortensEveryAnimationButLeavesInstantOnesInstant) {
    EXPECT_EQ(PadDurations::of(0.2, false), 0.2);
    // With reduce motion, both 0.3 and 0.24 become 0.1, while a zero duration stays zero instead
    // of growing.
    EXPECT_EQ(PadDurations::of(0.3, true), 0.1);
    EXPECT_EQ(PadDurations::of(0.24, true), 0.1);
    EXPECT_EQ(PadDurations::of(0, true), 0);
}

TEST(PadAnimatedValue, MovesAlongTheCurveAndRetargetsFromWhatItShows) {
    PadAnimatedValue v(0);
    v.retarget(1, 0.2, 10);
    EXPECT_EQ(v.value(10), 0);
    // At 10.05 the run is 0.05 / 0.2 = 0.25 of the way through, so the value is the curve at 0.25.
    EXPECT_NEAR(v.value(10.05), PadCurve::value(0.25), 1e-12);
    EXPECT_TRUE(v.isMoving(10.1));
    EXPECT_EQ(v.value(10.2), 1);
    EXPECT_FALSE(v.isMoving(10.2));

    v.reset(0);
    v.retarget(1, 0.2, 0);
    const double shown = v.value(0.1);
    v.retarget(0, 0.3, 0.1);
    EXPECT_EQ(v.value(0.1), shown) << "no jump when the target turns";
    EXPECT_EQ(v.value(0.4), 0);

    // Aiming at the target already held starts no run, even with a five-second duration.
    v.retarget(0, 5, 1); // same target: nothing starts
    EXPECT_FALSE(v.isMoving(1));
    v.retarget(0.5, 0, 1);
    EXPECT_EQ(v.value(1), 0.5) << "a zero duration applies at once";
}

} // namespace
} // namespace lumaret

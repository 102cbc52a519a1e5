/*
 * Checks two steppers that follow a slide along a level in [0, 1]. LevelStepper moves the level by
 * delta times speed and ticks when it crosses a sixteenth or reaches an end. KeyLevelStepper moves
 * it in whole key presses on a grid of sixteenths, or sixty-fourths when fine, and carries
 * leftover travel between calls. Both return nullopt when the level cannot change and start at 0
 * for a non-finite level.
 */
#include "Kit/Gesture/KeyLevelStepper.h"
#include "Kit/Gesture/LevelStepper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace lumaret {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct LevelCase {
    double level;
    double speed;
    double delta;
    std::optional<LevelStepper::Step> expected;
};

// 0.5 + 0.01 × 1.4 = 0.514 stays inside a sixteenth, so there is no tick. 0.49 to 0.51 crosses
// 8/16 and ticks. A move that cannot change the level, at an end or with zero delta, gives
// nullopt.
TEST(LevelStepper, MovesClampsAndTicksOnSixteenthsAndEnds) {
    const LevelCase cases[] = {
        {0.5, 1.4, 0.01, LevelStepper::Step{0.514, false}},
        {0.49, 1, 0.02, LevelStepper::Step{0.51, true}},
        {0.51, 1, -0.02, LevelStepper::Step{0.49, true}},
        {0.98, 1, 0.01, LevelStepper::Step{0.99, false}},
        {0.95, 1, 0.2, LevelStepper::Step{1.0, true}},
        {0.2, 1, -0.5, LevelStepper::Step{0.0, true}},
        {1.0, 1, 0.1, std::nullopt},
        {0.0, 1.4, -0.1, std::nullopt},
        {0.5, 1, 0.0, std::nullopt},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " delta " << c.delta);
        LevelStepper stepper(c.level, c.speed);
        const auto step = stepper.move(c.delta);
        ASSERT_EQ(step.has_value(), c.expected.has_value());
        if (!step)
            continue;
        EXPECT_NEAR(step->level, c.expected->level, 1e-12);
        EXPECT_EQ(step->tick, c.expected->tick);
        EXPECT_EQ(stepper.level, step->level);
    }
}

TEST(LevelStepper, StartingLevelIsClampedAndNonFiniteStartsAtZero) {
    EXPECT_EQ(LevelStepper(1.7, 1).level, 1.0);
    EXPECT_EQ(LevelStepper(-0.2, 1).level, 0.0);
    EXPECT_EQ(LevelStepper(nan, 1).level, 0.0);
}

// A non-finite delta or speed is rejected outright and the level stays as it was.
TEST(LevelStepper, NonFiniteMovementChangesNothing) {
    for (double delta : {nan, inf, -inf}) {
        LevelStepper stepper(0.5, 1.4);
        EXPECT_FALSE(stepper.move(delta));
        EXPECT_EQ(stepper.level, 0.5);
    }
    LevelStepper badSpeed(0.5, nan);
    EXPECT_FALSE(badSpeed.move(0.1));
    EXPECT_EQ(badSpeed.level, 0.5);
}

struct KeyLevelCase {
    double level;
    double delta;
    bool fine;
    int limit;
    std::optional<KeyLevelStepper::Step> expected;
    double travelAfter;
};

// 0.07 is one 1/16 press to 0.5625, keeping 0.0075. A fine 0.02 is one 1/64 press to 33/64,
// keeping 0.004375. With 0.4, the six presses are cut to the limit of 4, reaching 0.75, but the
// 0.025 remainder stays.
TEST(KeyLevelStepper, OneCallFollowsTheKeyGrid) {
    const KeyLevelCase cases[] = {
        // One press up, the remainder kept.
        {0.5, 0.07, false, 4, KeyLevelStepper::Step{1, 0.5625, true}, 0.0075},
        // A fine press stays inside its sixteenth: no tick.
        {0.5, 0.02, true, 4, KeyLevelStepper::Step{1, 33.0 / 64, false}, 0.004375},
        {0.5, -0.02, true, 4, KeyLevelStepper::Step{-1, 31.0 / 64, false}, -0.004375},
        // A level between grid points snaps to the next one in either direction.
        {0.53, 0.0625, false, 4, KeyLevelStepper::Step{1, 0.5625, true}, 0},
        {0.53, -0.0625, false, 4, KeyLevelStepper::Step{-1, 0.5, true}, 0},
        // A grid point up to rounding is not between points.
        {9.0 / 16 - 1e-9, 0.0625, false, 4, KeyLevelStepper::Step{1, 10.0 / 16, true}, 0},
        {9.0 / 16 + 1e-9, -0.0625, false, 4, KeyLevelStepper::Step{-1, 8.0 / 16, true}, 0},
        // Presses beyond the limit are dropped, not carried.
        {0.5, 0.4, false, 4, KeyLevelStepper::Step{4, 0.75, true}, 0.025},
        {0.5, 0.07, false, 0, std::nullopt, 0.0075},
        // Reaching an end stops the presses and forgets the travel.
        {15.0 / 16, 0.2, false, 4, KeyLevelStepper::Step{1, 1.0, true}, 0},
        {1.0, -0.07, false, 0, std::nullopt, 0},
        // Pushing against an end keeps nothing.
        {1.0, 0.3, false, 4, std::nullopt, 0},
        {0.0, -0.3, false, 4, std::nullopt, 0},
        // Less than a press.
        {0.5, 0.05, false, 4, std::nullopt, 0.05},
    };
    for (const KeyLevelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " delta " << c.delta << " fine "
                                        << c.fine << " limit " << c.limit);
        // Speed 1 makes travel equal the summed deltas.
        KeyLevelStepper stepper(c.level, 1);
        const auto step = stepper.move(c.delta, c.fine, c.limit);
        ASSERT_EQ(step.has_value(), c.expected.has_value());
        if (step) {
            EXPECT_EQ(step->keys, c.expected->keys);
            EXPECT_NEAR(step->level, c.expected->level, 1e-12);
            EXPECT_EQ(step->tick, c.expected->tick);
            EXPECT_EQ(stepper.level, step->level);
        }
        EXPECT_NEAR(stepper.travel(), c.travelAfter, 1e-12);
    }
}

TEST(KeyLevelStepper, TravelCarriesWithItsSignAcrossCalls) {
    KeyLevelStepper stepper(0.5, 1);
    EXPECT_FALSE(stepper.move(0.04, false, 4));
    const auto up = stepper.move(0.04, false, 4);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->keys, 1);
    EXPECT_NEAR(stepper.travel(), 0.0175, 1e-12);

    // Turning back first uses up the travel gathered the other way.
    KeyLevelStepper turning(0.5, 1);
    EXPECT_FALSE(turning.move(0.05, false, 4));
    EXPECT_FALSE(turning.move(-0.1, false, 4));
    EXPECT_NEAR(turning.travel(), -0.05, 1e-12);
    const auto down = turning.move(-0.02, false, 4);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->keys, -1);
    EXPECT_EQ(down->level, 0.4375);
}

// 0.05 × 2.8 = 0.14 holds two presses of 0.0625.
TEST(KeyLevelStepper, SpeedScalesTheTravel) {
    KeyLevelStepper stepper(0.5, 2.8);
    const auto step = stepper.move(0.05, false, 4);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->keys, 2);
    EXPECT_EQ(step->level, 0.625);
}

// Pushing below 0 keeps no travel, so the 0.07 that follows presses at once.
TEST(KeyLevelStepper, AfterSaturatingAtZeroTheFirstMoveUpPresses) {
    KeyLevelStepper stepper(0.0, 1);
    EXPECT_FALSE(stepper.move(-0.5, false, 4));
    const auto step = stepper.move(0.07, false, 4);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->keys, 1);
    EXPECT_EQ(step->level, 0.0625);
}

TEST(KeyLevelStepper, NonFiniteOrOverflowingMovementChangesNothing) {
    for (double delta : {nan, inf, -inf, 1e308}) {
        SCOPED_TRACE(delta);
        KeyLevelStepper stepper(0.5, 2.8);
        stepper.move(0.01, false, 4);
        EXPECT_FALSE(stepper.move(delta, false, 4));
        EXPECT_EQ(stepper.level, 0.5);
        EXPECT_NEAR(stepper.travel(), 0.028, 1e-12);
        // The stepper still works afterwards.
        EXPECT_TRUE(stepper.move(0.02, false, 4));
    }
    EXPECT_EQ(KeyLevelStepper(nan, 1).level, 0.0);
}

// 1e10 stays finite after scaling, so it presses up to the limit.
TEST(KeyLevelStepper, HugeFiniteDeltaPressesOnlyUpToTheLimit) {
    KeyLevelStepper stepper(0.5, 1);
    const auto step = stepper.move(1e10, false, 4);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->keys, 4);
    EXPECT_TRUE(std::isfinite(stepper.travel()));
}

} // namespace
} // namespace lumaret

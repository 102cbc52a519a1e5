/*
 * Checks the steppers that turn slide movement into discrete output: track skips, signed key
 * presses and whole scroll pixels, plus the fine-control factor and the starting keyboard level.
 * Each stepper keeps a travel or carry remainder between move calls, so one stepper is fed its
 * deltas in order. Non-finite deltas are shown to leave that state unchanged.
 */
#include "Kit/Gesture/KeyStepper.h"
#include "Kit/Gesture/KeyboardStart.h"
#include "Kit/Gesture/ScrollStepper.h"
#include "Kit/Gesture/SlideScale.h"
#include "Kit/Gesture/TrackStepper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace lumaret {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

using Skip = TrackStepper::Skip;

struct TrackCase {
    std::vector<double> deltas;
    std::vector<std::optional<Skip>> expected;
};

// A skip fires once travel reaches 0.15 either way, and a turn does not reset travel: 0.1 then
// -0.2 leaves -0.1, and -0.05 more reaches -0.15.
TEST(TrackStepper, SkipsOnceTheTravelReachesAStepEitherWay) {
    const TrackCase cases[] = {
        {{0.1, 0.06}, {std::nullopt, Skip::next}},
        {{0.1, -0.2, -0.05}, {std::nullopt, std::nullopt, Skip::previous}},
        {{0.15}, {Skip::next}},
        {{-0.15}, {Skip::previous}},
        // The excess of a long move is dropped.
        {{0.5, 0.1}, {Skip::next, std::nullopt}},
        {{nan, 0.1, inf, 0.05}, {std::nullopt, std::nullopt, std::nullopt, Skip::next}},
    };
    for (const TrackCase& c : cases) {
        TrackStepper stepper;
        for (std::size_t i = 0; i < c.deltas.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "move " << i << " by " << c.deltas[i]);
            EXPECT_EQ(stepper.move(c.deltas[i]), c.expected[i]);
        }
    }
}

// After the skip from 0.4, travel restarts from zero.
TEST(TrackStepper, ASkipClearsTheTravel) {
    TrackStepper stepper;
    stepper.move(0.4);
    EXPECT_EQ(stepper.travel, 0.0);
    stepper.move(0.1);
    EXPECT_EQ(stepper.travel, 0.1);
}

TEST(KeyStepper, StepsExistForKeyActionsOnly) {
    EXPECT_EQ(KeyStepper::step(SlideAction::scrub), 0.05);
    EXPECT_EQ(KeyStepper::step(SlideAction::zoom), 0.12);
    EXPECT_EQ(KeyStepper::step(SlideAction::tabs), 0.15);
    for (SlideAction action : allCases<SlideAction>()) {
        if (action != SlideAction::scrub && action != SlideAction::zoom &&
            action != SlideAction::tabs) {
            EXPECT_FALSE(KeyStepper::step(action)) << toString(action);
        }
    }
}

struct KeyStepCase {
    double delta;
    int limit;
    int presses;
    double travelAfter;
};

// With step 0.05, 0.12 gives two presses and keeps 0.02. When presses exceed the limit they are
// cut to it and travel is dropped, but a limit of zero or below presses nothing and still keeps
// the remainder.
TEST(KeyStepper, WholePressesUpToTheLimit) {
    const KeyStepCase cases[] = {
        {0.12, 4, 2, 0.02},  {-0.12, 4, -2, -0.02}, {0.04, 4, 0, 0.04},
        {0.5, 4, 4, 0.0},    {-0.5, 4, -4, 0.0},    {0.12, 0, 0, 0.02},
        {0.12, -3, 0, 0.02}, {nan, 4, 0, 0.0},      {inf, 4, 0, 0.0},
    };
    for (const KeyStepCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "delta " << c.delta << " limit " << c.limit);
        KeyStepper stepper(0.05);
        EXPECT_EQ(stepper.move(c.delta, c.limit), c.presses);
        EXPECT_NEAR(stepper.travel(), c.travelAfter, 1e-12);
    }
}

// 0.04 + 0.02 = 0.06 gives one press and keeps 0.01; then -0.03 makes -0.02, and -0.04 makes
// -0.06, one press back.
TEST(KeyStepper, RemainderCarriesToTheNextMove) {
    KeyStepper stepper(0.05);
    EXPECT_EQ(stepper.move(0.04, 4), 0);
    EXPECT_EQ(stepper.move(0.02, 4), 1);
    EXPECT_EQ(stepper.move(-0.03, 4), 0);
    EXPECT_EQ(stepper.move(-0.04, 4), -1);
}

TEST(KeyStepper, AZeroStepNeverPresses) {
    KeyStepper stepper(0);
    EXPECT_EQ(stepper.move(0.3, 4), 0);
    EXPECT_EQ(stepper.move(0, 4), 0);
    EXPECT_EQ(stepper.travel(), 0.0);
}

TEST(KeyStepper, HugeDeltaPressesOnlyUpToTheLimit) {
    KeyStepper stepper(0.05);
    EXPECT_EQ(stepper.move(1e300, 4), 4);
    EXPECT_EQ(stepper.move(-1e300, 4), -4);
}

// At speed 1.4 a delta of 0.001 is worth 1.68 pixels: one is emitted and 0.68 carries, so the same
// move again reaches 2.36, which gives two.
TEST(ScrollStepper, FractionsOfAPixelCarry) {
    ScrollStepper stepper(1.4);
    EXPECT_EQ(stepper.move(0.001), 1);
    EXPECT_NEAR(stepper.carry(), 0.68, 1e-9);
    EXPECT_EQ(stepper.move(0.001), 2);

    ScrollStepper back(1.4);
    EXPECT_EQ(back.move(-0.001), -1);
    EXPECT_NEAR(back.carry(), -0.68, 1e-9);
}

// A carry of 0.6, then a move worth -1.2, leaves -0.6 and no pixel.
TEST(ScrollStepper, TurningBackSpendsTheCarryFirst) {
    ScrollStepper stepper(1);
    EXPECT_EQ(stepper.move(0.0005), 0);
    EXPECT_EQ(stepper.move(-0.001), 0);
    EXPECT_NEAR(stepper.carry(), -0.6, 1e-9);
    EXPECT_EQ(stepper.move(-0.001), -1);
}

// Counts beyond the int64 range clamp to its ends and leave no carry.
TEST(ScrollStepper, NonFiniteMovesNothingAndHugeCountsSaturate) {
    ScrollStepper stepper(1.4);
    stepper.move(0.001);
    for (double delta : {nan, inf, -inf})
        EXPECT_EQ(stepper.move(delta), 0);
    EXPECT_NEAR(stepper.carry(), 0.68, 1e-9);

    ScrollStepper huge(1);
    EXPECT_EQ(huge.move(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(huge.move(-1e300), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(huge.carry(), 0.0);
}

TEST(SlideScale, FineControlQuartersTheDelta) {
    EXPECT_EQ(SlideScale::factor(true), 0.25);
    EXPECT_EQ(SlideScale::factor(false), 1.0);
}

struct KeyboardStartCase {
    std::optional<double> read;
    bool dimmed;
    std::optional<double> lastKnown;
    std::optional<double> expected;
};

// When dimmed, the read value is ignored in favour of the last known level; otherwise the read
// value wins. The choice is clamped to [0, 1], NaN becomes 0, and nullopt means nothing was
// available.
TEST(KeyboardStart, ReadLevelUnlessDimmedElseLastKnownClamped) {
    const KeyboardStartCase cases[] = {
        {0.3, true, std::nullopt, std::nullopt},
        {0.3, true, 0.6, 0.6},
        {0.4, false, 0.9, 0.4},
        {1.2, false, std::nullopt, 1.0},
        {std::nullopt, false, -0.1, 0.0},
        {std::nullopt, false, std::nullopt, std::nullopt},
        {nan, false, 0.5, 0.0},
        {std::nullopt, false, nan, 0.0},
    };
    for (const KeyboardStartCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "read " << c.read.value_or(-9) << " dimmed " << c.dimmed
                                        << " last " << c.lastKnown.value_or(-9));
        EXPECT_EQ(KeyboardStart::level(c.read, c.dimmed, c.lastKnown), c.expected);
    }
}

} // namespace
} // namespace lumaret

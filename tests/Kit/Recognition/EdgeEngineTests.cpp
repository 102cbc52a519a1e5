/*
 * Drives EdgeEngine with scripted touch frames and checks the gesture events it emits: edge
 * slides, corner double taps, refusals on blocked edges, and disarming. Most cases are table rows
 * run through one parameterised test, which builds an engine with every edge and corner enabled,
 * applies the row's blocked edges and geometry, and compares the folded events with the row's
 * list. The rows cover ordinary gestures, custom edge spans, exact limits on a 128 by 128 pad, and
 * malformed input. The plain tests feed frames step by step to check intermediate state names,
 * reset, and how a rebuilt or reset engine treats fingers that are already resting.
 */
#include "Kit/Gesture/EdgeEngine.h"

#include "FrameScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace lumaret {
namespace {

using E = GestureEvent;
using Phase = Touch::Phase;
using testing_support::allCorners;
using testing_support::allEdges;
using testing_support::defaultEngine;
using testing_support::folded;
using testing_support::FrameScript;
using testing_support::run;
using testing_support::sameEvents;

// Used only by the malformed-input rows, for positions and times the engine must reject.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// On a 128 x 128 mm pad the limits fall on exact binary fractions: 8 mm from an
// edge is 0.0625, 3 mm is 0.0234375, 2.5 mm is 0.01953125.
const GestureGeometry square128(128, 128);
// A touch at (mm8, mm8) lies inside the bottom-left corner square, whose bound is 14 / 128 in the
// inclusive-limit rows.
constexpr double mm8 = 8.0 / 128;

// Corner points of the default pad.
constexpr double nearLeft = 0.03, nearRight = 0.97, nearFront = 0.03, nearBack = 0.97;

// One finger lands, moves to the end point and lifts; along a side edge the expected delta is y1 -
// y0, along the top or bottom x1 - x0. For example, 0.40 to 0.60 gives 0.20.
FrameScript slide(double x0, double y0, double x1, double y1) {
    return FrameScript().down(1, x0, y0).moveTo(1, x1, y1, 10).lift(1);
}

// Two short holds at the same point with a 0.2 wait between them, which the corner rows expect to
// complete a double tap.
FrameScript doubleTap(double x, double y) {
    return FrameScript().down(1, x, y).hold(2).lift(1).wait(0.2).down(2, x, y).hold(2).lift(2);
}

// A tap at (x, y), then at `lift` seconds the lift, then a second tap at `second`.
FrameScript timedTaps(double x, double y, double down, double lift, double second) {
    // The times are absolute, so the gap limit can be tested exactly. For example, lift at 0.1 and
    // second down at 0.51 leaves a 0.41 gap and makes two single taps.
    return FrameScript().at(down).down(1, x, y).at(lift).lift(1).at(second).down(2, x, y).lift(2);
}

// With no corner this is the event for a touch in an edge band outside every corner square.
E zone(std::optional<Corner> corner = std::nullopt) {
    return E::zoneTouchDown(corner);
}

// Each tap gives a zone event. The arm follows the second zone event, because arming happens when
// the second touch lands and the double tap comes on its lift.
std::vector<E> completeDoubleTap(Corner c) {
    return {zone(c), zone(c), E::cornerTapArmed(c), E::cornerDoubleTap(c)};
}

// The single moved event is the sum of all moves, because the expected lists are compared with
// folded output.
std::vector<E> wholeSlide(std::optional<Corner> corner, Edge edge, double delta) {
    return {zone(corner), E::slideBegan(edge), E::slideMoved(edge, delta), E::slideEnded(edge)};
}

// One table row. An empty blocked set and the default geometry apply unless a row sets them.
struct ScriptCase {
    const char* name;
    FrameScript script;
    // As a consumer's queue holds them: runs of moves folded into one.
    std::vector<GestureEvent> expected;
    EdgeSet blocked{};
    GestureGeometry geometry{};
};

// Lets gtest print a row by its name alone instead of dumping the script and events.
void PrintTo(const ScriptCase& c, std::ostream* os) {
    *os << c.name;
}

// The row name becomes the test name suffix, which gtest allows only letters, digits and
// underscores in; hence names such as 0_05.
std::string caseName(const ::testing::TestParamInfo<ScriptCase>& info) {
    return info.param.name;
}

// Blocked edges are set after construction but before any frame, so the first touch already sees
// them.
std::vector<GestureEvent> runCase(const ScriptCase& c) {
    EdgeEngine engine(c.geometry, allEdges(), allCorners());
    engine.blockedEdges = c.blocked;
    return run(engine, c.script);
}

// Every event is checked, not only moves, so a non-finite delta anywhere fails the row, even in
// one move that folding would merge away.
bool allDeltasFinite(const std::vector<GestureEvent>& events) {
    for (const GestureEvent& e : events)
        if (!std::isfinite(e.delta))
            return false;
    return true;
}

class EdgeEngineScript : public ::testing::TestWithParam<ScriptCase> {};

// Order matches only after folding, while finiteness is checked on the raw events.
TEST_P(EdgeEngineScript, GivesTheExpectedEvents) {
    const std::vector<GestureEvent> events = runCase(GetParam());
    EXPECT_TRUE(sameEvents(folded(events), GetParam().expected));
    EXPECT_TRUE(allDeltasFinite(events));
}

// Ordinary gestures on the default pad. A corner touch moving up slides the side edge and moving
// across slides the bottom edge. A touch in no zone keeps a pending first tap, while an edge-only
// touch or a palm (large size) forgets it. Palm-sized contacts emit no zone event. A second finger
// cancels a candidate or disarms an armed touch, but does not end a running slide. Two fingers
// landing in the same frame start nothing. A move that favours neither axis ends the candidacy, so
// the straight move after it starts nothing. A blocked edge gives one refusal, with no fallback to
// the other edge of the corner. At x 0.05 a touch is still in the left band; at 0.07 it is not.
INSTANTIATE_TEST_SUITE_P(
    Gestures, EdgeEngineScript,
    ::testing::Values(
        ScriptCase{"SlideUpTheRightEdge", slide(0.97, 0.40, 0.97, 0.60),
                   wholeSlide(std::nullopt, Edge::right, 0.20)},
        ScriptCase{"SlideDownTheLeftEdge", slide(0.03, 0.70, 0.03, 0.40),
                   wholeSlide(std::nullopt, Edge::left, -0.30)},
        ScriptCase{"SlideRightAlongTheBottomEdge", slide(0.40, 0.04, 0.70, 0.04),
                   wholeSlide(std::nullopt, Edge::bottom, 0.30)},
        ScriptCase{"SlideLeftAlongTheTopEdge", slide(0.60, 0.96, 0.30, 0.96),
                   wholeSlide(std::nullopt, Edge::top, -0.30)},
        ScriptCase{"DoubleTapTopLeft", doubleTap(nearLeft, nearBack),
                   completeDoubleTap(Corner::topLeft)},
        ScriptCase{"DoubleTapTopRight", doubleTap(nearRight, nearBack),
                   completeDoubleTap(Corner::topRight)},
        ScriptCase{"DoubleTapBottomLeft", doubleTap(nearLeft, nearFront),
                   completeDoubleTap(Corner::bottomLeft)},
        ScriptCase{"DoubleTapBottomRight", doubleTap(nearRight, nearFront),
                   completeDoubleTap(Corner::bottomRight)},
        ScriptCase{"CornerTouchSlidingUpSlidesTheSideEdge", slide(0.03, 0.03, 0.03, 0.30),
                   wholeSlide(Corner::bottomLeft, Edge::left, 0.27)},
        ScriptCase{"CornerTouchSlidingAcrossSlidesTheBottomEdge", slide(0.03, 0.03, 0.30, 0.03),
                   wholeSlide(Corner::bottomLeft, Edge::bottom, 0.27)},
        ScriptCase{"ArmedCornerTouchThatSlidesDisarmsFirst",
                   FrameScript()
                       .down(1, 0.03, 0.03)
                       .hold(2)
                       .lift(1)
                       .wait(0.1)
                       .down(2, 0.03, 0.03)
                       .moveTo(2, 0.03, 0.30, 10)
                       .lift(2),
                   {zone(Corner::bottomLeft), zone(Corner::bottomLeft),
                    E::cornerTapArmed(Corner::bottomLeft), E::cornerTapDisarmed(),
                    E::slideBegan(Edge::left), E::slideMoved(Edge::left, 0.27),
                    E::slideEnded(Edge::left)}},
        ScriptCase{"TapsFurtherApartThanTheGapAreTwoSingleTaps",
                   timedTaps(nearRight, nearBack, 0, 0.1, 0.51),
                   {zone(Corner::topRight), zone(Corner::topRight)}},
        ScriptCase{"FirstTapHeldTooLongArmsNothing",
                   timedTaps(nearRight, nearBack, 0, 0.3, 0.4),
                   {zone(Corner::topRight), zone(Corner::topRight)}},
        ScriptCase{"TapsInDifferentCornersArmNothing",
                   FrameScript()
                       .down(1, nearLeft, nearFront)
                       .lift(1)
                       .down(2, nearRight, nearFront)
                       .lift(2),
                   {zone(Corner::bottomLeft), zone(Corner::bottomRight)}},
        ScriptCase{"TouchOutsideEveryZoneKeepsThePendingTap",
                   FrameScript()
                       .down(1, nearLeft, nearFront)
                       .lift(1)
                       .down(2, 0.5, 0.5)
                       .lift(2)
                       .down(3, nearLeft, nearFront)
                       .lift(3),
                   completeDoubleTap(Corner::bottomLeft)},
        ScriptCase{"LiftedEdgeOnlyTouchForgetsThePendingTap",
                   FrameScript()
                       .down(1, nearLeft, nearFront)
                       .lift(1)
                       .down(2, 0.97, 0.5)
                       .lift(2)
                       .down(3, nearLeft, nearFront)
                       .lift(3),
                   {zone(Corner::bottomLeft), zone(), zone(Corner::bottomLeft)}},
        ScriptCase{"PalmAmongTheFingersForgetsThePendingTap",
                   FrameScript()
                       .down(1, nearLeft, nearFront)
                       .lift(1)
                       .down(2, 0.5, 0.5, 6.0)
                       .lift(2)
                       .down(3, nearLeft, nearFront)
                       .lift(3),
                   {zone(Corner::bottomLeft), zone(Corner::bottomLeft)}},
        ScriptCase{"PalmSizedFingerStartsNothing",
                   FrameScript().down(1, 0.97, 0.4, 4.0).moveTo(1, 0.97, 0.6, 10).lift(1),
                   {}},
        ScriptCase{"FingerGrowingToPalmSizeStartsNoSlide",
                   FrameScript().down(1, 0.97, 0.4).resize(1, 4.5).moveTo(1, 0.97, 0.6, 10).lift(1),
                   {zone()}},
        ScriptCase{"ArmedTouchGrowingToPalmSizeDisarmsAndForgetsTheTap",
                   FrameScript()
                       .down(1, nearLeft, nearFront)
                       .lift(1)
                       .down(2, nearLeft, nearFront)
                       .resize(2, 5.0)
                       .lift(2)
                       .down(3, nearLeft, nearFront)
                       .lift(3),
                   {zone(Corner::bottomLeft), zone(Corner::bottomLeft),
                    E::cornerTapArmed(Corner::bottomLeft), E::cornerTapDisarmed(),
                    zone(Corner::bottomLeft)}},
        ScriptCase{"SecondFingerCancelsACandidate",
                   FrameScript()
                       .down(1, 0.97, 0.4)
                       .down(2, 0.5, 0.5)
                       .moveTo(1, 0.97, 0.6, 10)
                       .lift(1)
                       .lift(2),
                   {zone()}},
        ScriptCase{"SecondFingerDisarmsAnArmedTouch",
                   FrameScript()
                       .down(1, nearLeft, nearFront)
                       .lift(1)
                       .down(2, nearLeft, nearFront)
                       .down(3, 0.5, 0.5)
                       .lift(2)
                       .lift(3),
                   {zone(Corner::bottomLeft), zone(Corner::bottomLeft),
                    E::cornerTapArmed(Corner::bottomLeft), E::cornerTapDisarmed()}},
        ScriptCase{"SecondFingerDuringASlideDoesNotEndIt",
                   FrameScript()
                       .down(1, 0.97, 0.3)
                       .moveTo(1, 0.97, 0.5, 5)
                       .down(2, 0.5, 0.5)
                       .moveTo(1, 0.97, 0.7, 5)
                       .lift(2)
                       .moveTo(1, 0.97, 0.8, 2)
                       .lift(1),
                   wholeSlide(std::nullopt, Edge::right, 0.5)},
        ScriptCase{"SlideEndsWhenItsOwnFingerLiftsAndTheOtherStartsNothing",
                   FrameScript()
                       .down(1, 0.97, 0.3)
                       .moveTo(1, 0.97, 0.5, 5)
                       .down(2, 0.97, 0.6)
                       .lift(1)
                       .moveTo(2, 0.97, 0.9, 5)
                       .lift(2),
                   wholeSlide(std::nullopt, Edge::right, 0.2)},
        ScriptCase{"TwoFingersLandingTogetherStartNothing",
                   FrameScript()
                       .raw({{1, 0.97, 0.4, 0, 0, 1, Phase::makeTouch},
                             {2, 0.03, 0.4, 0, 0, 1, Phase::makeTouch}})
                       .raw({{1, 0.97, 0.6, 0, 0, 1, Phase::touching},
                             {2, 0.03, 0.6, 0, 0, 1, Phase::touching}})
                       .raw({{1, 0.97, 0.6, 0, 0, 1, Phase::breakTouch}})
                       .raw({}),
                   {}},
        ScriptCase{"MoveFavouringNeitherAxisStartsNoSlide",
                   FrameScript()
                       .down(1, 0.03, 0.03)
                       .moveTo(1, 0.03 + 2.0 / 157.8, 0.03 + 3.0 / 97.8)
                       .moveTo(1, 0.03, 0.3, 5)
                       .lift(1),
                   {zone(Corner::bottomLeft)}},
        ScriptCase{"MoveAcrossASideBandIsNoSlide",
                   FrameScript().down(1, 0.97, 0.5).moveTo(1, 0.80, 0.5, 5).lift(1),
                   {zone()}},
        ScriptCase{"BlockedEdgeRefusesTheSlideOnce",
                   slide(0.97, 0.4, 0.97, 0.6),
                   {zone(), E::slideRefused(Edge::right)},
                   {Edge::right}},
        ScriptCase{"BlockedSideEdgeDoesNotFallBackToTheBottom",
                   slide(0.97, 0.03, 0.97, 0.3),
                   {zone(Corner::bottomRight), E::slideRefused(Edge::right)},
                   {Edge::right}},
        ScriptCase{"BlockedEdgeDisarmsAnArmedTouchFirst",
                   FrameScript()
                       .down(1, nearLeft, nearFront)
                       .lift(1)
                       .down(2, nearLeft, nearFront)
                       .moveTo(2, nearLeft, 0.3, 10)
                       .lift(2),
                   {zone(Corner::bottomLeft), zone(Corner::bottomLeft),
                    E::cornerTapArmed(Corner::bottomLeft), E::cornerTapDisarmed(),
                    E::slideRefused(Edge::left)},
                   {Edge::left}},
        ScriptCase{
            "LeftBandOfADefaultPadReaches0_05", FrameScript().down(1, 0.05, 0.5).lift(1), {zone()}},
        ScriptCase{
            "LeftBandOfADefaultPadEndsBefore0_07", FrameScript().down(1, 0.07, 0.5).lift(1), {}}),
    caseName);

// Default geometry with only the given edge's span replaced.
GestureGeometry withSpan(Edge edge, EdgeSpan span) {
    GestureGeometry g;
    g.spans[edge] = span;
    return g;
}

// Span coordinates run from the back along a side edge and from the left along the bottom. So
// EdgeSpan(0, 0.5) on the right covers y from 1 down to 0.5, and EdgeSpan(0.5, 1) on the bottom
// covers x from 0.5 to 1. A touch outside the span gets no zone event at all.
INSTANTIATE_TEST_SUITE_P(Spans, EdgeEngineScript,
                         ::testing::Values(
                             // Along a side edge 0 is the back end.
                             ScriptCase{"SideSpanCountsFromTheBack",
                                        slide(0.97, 0.6, 0.97, 0.8),
                                        wholeSlide(std::nullopt, Edge::right, 0.2),
                                        {},
                                        withSpan(Edge::right, EdgeSpan(0, 0.5))},
                             ScriptCase{"SideTouchOutsideItsSpanIsNoZone",
                                        slide(0.97, 0.3, 0.97, 0.45),
                                        {},
                                        {},
                                        withSpan(Edge::right, EdgeSpan(0, 0.5))},
                             ScriptCase{"BottomSpanCountsFromTheLeft",
                                        slide(0.6, 0.04, 0.8, 0.04),
                                        wholeSlide(std::nullopt, Edge::bottom, 0.2),
                                        {},
                                        withSpan(Edge::bottom, EdgeSpan(0.5, 1))},
                             ScriptCase{"BottomTouchOutsideItsSpanIsNoZone",
                                        slide(0.2, 0.04, 0.4, 0.04),
                                        {},
                                        {},
                                        withSpan(Edge::bottom, EdgeSpan(0.5, 1))}),
                         caseName);

// Each pair puts a limit exactly on its bound, which passes, and just past it, which fails. The
// limits shown are a tap of 0.28 s, a second down 0.4 s after the lift, a tap move of 2.5 mm, an
// activation move of 3 mm, a 14 mm corner square, and side bands 11 mm from the left and right
// edges (11 / 128 and 117 / 128). The nextafter cases make the failing side differ by one
// representable double. The activation case instead uses 2.99 mm.
INSTANTIATE_TEST_SUITE_P(
    InclusiveLimits, EdgeEngineScript,
    ::testing::Values(
        ScriptCase{"TapOfExactlyTheMaxDurationCounts",
                   timedTaps(mm8, mm8, 0, 0.28, 0.4),
                   completeDoubleTap(Corner::bottomLeft),
                   {},
                   square128},
        ScriptCase{"TapJustOverTheMaxDurationIsNoTap",
                   timedTaps(mm8, mm8, 0, std::nextafter(0.28, 1.0), 0.4),
                   {zone(Corner::bottomLeft), zone(Corner::bottomLeft)},
                   {},
                   square128},
        ScriptCase{"GapOfExactlyTheDoubleTapGapArms",
                   timedTaps(mm8, mm8, 0.25, 0.5, 0.9),
                   completeDoubleTap(Corner::bottomLeft),
                   {},
                   square128},
        ScriptCase{"GapJustOverTheDoubleTapGapArmsNothing",
                   timedTaps(mm8, mm8, 0.25, 0.5, std::nextafter(0.9, 1.0)),
                   {zone(Corner::bottomLeft), zone(Corner::bottomLeft)},
                   {},
                   square128},
        ScriptCase{"MoveOfExactlyTheTapMaxMoveIsATap",
                   FrameScript()
                       .down(1, mm8, mm8)
                       .moveTo(1, mm8, mm8 + 2.5 / 128)
                       .lift(1)
                       .down(2, mm8, mm8)
                       .lift(2),
                   completeDoubleTap(Corner::bottomLeft),
                   {},
                   square128},
        ScriptCase{"MoveJustOverTheTapMaxMoveIsNoTap",
                   FrameScript()
                       .down(1, mm8, mm8)
                       .moveTo(1, mm8, mm8 + 2.6 / 128)
                       .lift(1)
                       .down(2, mm8, mm8)
                       .lift(2),
                   {zone(Corner::bottomLeft), zone(Corner::bottomLeft)},
                   {},
                   square128},
        ScriptCase{"MoveOfExactlyTheActivationStartsASlide",
                   FrameScript().down(1, mm8, 0.5).moveTo(1, mm8, 0.5 + 3.0 / 128).lift(1),
                   wholeSlide(std::nullopt, Edge::left, 3.0 / 128),
                   {},
                   square128},
        ScriptCase{"MoveJustUnderTheActivationStartsNothing",
                   FrameScript().down(1, mm8, 0.5).moveTo(1, mm8, 0.5 + 2.99 / 128).lift(1),
                   {zone()},
                   {},
                   square128},
        ScriptCase{"CornerSquareBoundIsInclusive",
                   FrameScript().down(1, 14.0 / 128, 14.0 / 128).lift(1),
                   {zone(Corner::bottomLeft)},
                   {},
                   square128},
        ScriptCase{"SideBandBoundIsInclusive",
                   FrameScript().down(1, 11.0 / 128, 0.5).lift(1),
                   {zone()},
                   {},
                   square128},
        ScriptCase{"RightBandBoundIsInclusive",
                   FrameScript().down(1, 117.0 / 128, 0.5).lift(1),
                   {zone()},
                   {},
                   square128},
        ScriptCase{"JustBeyondTheSideBandIsNoZone",
                   FrameScript().down(1, std::nextafter(11.0 / 128, 1.0), 0.5).lift(1),
                   {},
                   {},
                   square128}),
    caseName);

// 300 fingers land on the right band in one frame and all lift in the next. The row expects no
// event, so this many contacts behaves like any multi-finger landing.
FrameScript hundredsOfTouches() {
    std::vector<Touch> many;
    std::vector<Touch> lifted;
    for (int i = 0; i < 300; ++i) {
        // Ids 0 to 299 with y rising by 0.001 each, so no two contacts share a position.
        many.push_back({i, 0.97, 0.3 + i * 0.001, 0, 0, 1, Phase::makeTouch});
        lifted.push_back({i, 0.97, 0.3, 0, 0, 1, Phase::breakTouch});
    }
    FrameScript script;
    script.raw(many).raw(lifted);
    return script;
}

// Malformed input. Non-finite or far-off positions start nothing, even when later frames are
// valid. A candidate turning NaN stops, and an armed one disarms without a tap. A sliding finger
// turning NaN or infinite ends the slide with only the moves before it: 0.3 to 0.5 gives 0.2, and
// later frames are dropped. A NaN time makes no double tap. A negative size counts as a normal
// finger. Contacts with unknown phases count as no fingers, so the later finger 3 still gets its
// zone event. Repeated ids count as two fingers landing together.
INSTANTIATE_TEST_SUITE_P(
    BadInput, EdgeEngineScript,
    ::testing::Values(ScriptCase{"NaNPositionStartsNothing",
                                 FrameScript()
                                     .raw({{1, nan, 0.05, 0, 0, 1, Phase::makeTouch}})
                                     .raw({{1, 0.97, 0.5, 0, 0, 1, Phase::touching}})
                                     .raw({{1, 0.97, 0.8, 0, 0, 1, Phase::touching}})
                                     .raw({}),
                                 {}},
                      ScriptCase{"InfinitePositionInABandStartsNothing",
                                 FrameScript()
                                     .raw({{1, inf, 0.05, 0, 0, 1, Phase::makeTouch}})
                                     .raw({{1, inf, 0.30, 0, 0, 1, Phase::touching}})
                                     .raw({{1, 0.5, 0.05, 0, 0, 1, Phase::touching}})
                                     .raw({}),
                                 {}},
                      ScriptCase{"NegativeInfinityStartsNothing",
                                 FrameScript()
                                     .raw({{1, -inf, 0.5, 0, 0, 1, Phase::makeTouch}})
                                     .raw({{1, -inf, 0.9, 0, 0, 1, Phase::touching}})
                                     .raw({}),
                                 {}},
                      ScriptCase{"PositionFarOffThePadStartsNothing",
                                 FrameScript()
                                     .raw({{1, -1e300, 0.05, 0, 0, 1, Phase::makeTouch}})
                                     .raw({{1, 1e300, 0.05, 0, 0, 1, Phase::touching}})
                                     .raw({}),
                                 {}},
                      ScriptCase{"CandidateTurningNaNStartsNothing",
                                 FrameScript()
                                     .down(1, 0.97, 0.4)
                                     .raw({{1, 0.97, nan, 0, 0, 1, Phase::touching}})
                                     .raw({{1, 0.97, 0.7, 0, 0, 1, Phase::touching}})
                                     .raw({}),
                                 {zone()}},
                      ScriptCase{"ArmedCandidateTurningNaNDisarmsAndTapsNothing",
                                 FrameScript()
                                     .down(1, nearLeft, nearFront)
                                     .lift(1)
                                     .down(2, nearLeft, nearFront)
                                     .raw({{2, nan, nan, 0, 0, 1, Phase::touching}})
                                     .raw({{2, nearLeft, nearFront, 0, 0, 1, Phase::breakTouch}}),
                                 {zone(Corner::bottomLeft), zone(Corner::bottomLeft),
                                  E::cornerTapArmed(Corner::bottomLeft), E::cornerTapDisarmed()}},
                      ScriptCase{"SlidingFingerTurningNaNEndsTheSlide",
                                 FrameScript()
                                     .down(1, 0.97, 0.3)
                                     .moveTo(1, 0.97, 0.5, 5)
                                     .raw({{1, 0.97, nan, 0, 0, 1, Phase::touching}})
                                     .raw({{1, 0.97, 0.7, 0, 0, 1, Phase::touching}})
                                     .raw({{1, 0.97, 0.8, 0, 0, 1, Phase::touching}})
                                     .raw({}),
                                 wholeSlide(std::nullopt, Edge::right, 0.2)},
                      ScriptCase{"SlidingFingerJumpingToInfinityEndsTheSlide",
                                 FrameScript()
                                     .down(1, 0.5, 0.04)
                                     .moveTo(1, 0.7, 0.04, 5)
                                     .raw({{1, inf, 0.04, 0, 0, 1, Phase::touching}})
                                     .raw({}),
                                 wholeSlide(std::nullopt, Edge::bottom, 0.2)},
                      ScriptCase{"NaNTimeMakesNoTap",
                                 timedTaps(nearLeft, nearFront, nan, 0.1, 0.3),
                                 {zone(Corner::bottomLeft), zone(Corner::bottomLeft)}},
                      ScriptCase{
                          "NegativeSizeIsAnOrdinaryFinger",
                          FrameScript().down(1, 0.97, 0.4, -3.0).moveTo(1, 0.97, 0.6, 10).lift(1),
                          wholeSlide(std::nullopt, Edge::right, 0.2)},
                      ScriptCase{"UnknownContactStatesAreNoFingers",
                                 FrameScript()
                                     .raw({{1, 0.97, 0.4, 0, 0, 1, Phase::unknown},
                                           {2, 0.03, 0.4, 0, 0, 1, static_cast<Phase>(42)}})
                                     .raw({{2, 0.03, 0.4, 0, 0, 1, static_cast<Phase>(-7)}})
                                     .down(3, 0.97, 0.4)
                                     .lift(3),
                                 {zone()}},
                      ScriptCase{"DuplicateIdsAreTwoFingers",
                                 FrameScript()
                                     .raw({{1, 0.97, 0.4, 0, 0, 1, Phase::makeTouch},
                                           {1, 0.97, 0.4, 0, 0, 1, Phase::makeTouch}})
                                     .raw({{1, 0.97, 0.7, 0, 0, 1, Phase::touching},
                                           {1, 0.97, 0.7, 0, 0, 1, Phase::touching}})
                                     .raw({}),
                                 {}},
                      ScriptCase{"HundredsOfTouchesStartNothing", hundredsOfTouches(), {}}),
    caseName);

// Feeds frames one at a time to see when activation happens. A move of 2.9 / 97.8 leaves the touch
// a candidate, while 3.0 / 97.8 begins the slide. The moved event reports the fraction itself.
TEST(EdgeEngine, ActivationReportsTheMoveInPadFractions) {
    EdgeEngine engine = defaultEngine();
    const auto frames = FrameScript()
                            .down(1, 0.05, 0.5)
                            .moveTo(1, 0.05, 0.5 + 2.9 / 97.8)
                            .moveTo(1, 0.05, 0.5 + 3.0 / 97.8)
                            .frames();
    // The zone event comes on landing, before any move.
    EXPECT_TRUE(sameEvents(engine.process(frames[0]).toVector(), {zone()}));
    EXPECT_TRUE(engine.process(frames[1]).empty());
    EXPECT_EQ(engine.stateName(), "candidate");
    EXPECT_TRUE(sameEvents(engine.process(frames[2]).toVector(),
                           {E::slideBegan(Edge::left), E::slideMoved(Edge::left, 3.0 / 97.8)},
                           1e-12));
    EXPECT_TRUE(engine.isSliding());
}

// Events are compared unfolded, so any zero-delta move during the five held frames would show up
// as an extra event.
TEST(EdgeEngine, StillSlidingFingerSendsNoZeroMoves) {
    EdgeEngine engine = defaultEngine();
    const auto script = FrameScript().down(1, 0.97, 0.3).moveTo(1, 0.97, 0.4).hold(5);
    const std::vector<GestureEvent> events = run(engine, script);
    EXPECT_TRUE(
        sameEvents(events, {zone(), E::slideBegan(Edge::right), E::slideMoved(Edge::right, 0.1)}));
}

// played carries the count of frames already fed, so each runNew call goes on with the same script
// and returns only the new events.
TEST(EdgeEngine, RefusedSlideStaysRefusedWhenTheBlockLiftsMeanwhile) {
    EdgeEngine engine = defaultEngine();
    engine.blockedEdges = {Edge::right};
    FrameScript script;
    std::size_t played = 0;
    script.down(1, 0.97, 0.3).moveTo(1, 0.97, 0.4, 2);
    EXPECT_TRUE(sameEvents(runNew(engine, script, played), {zone(), E::slideRefused(Edge::right)}));

    // Lifting the block mid-touch does not bring the touch back; it stays ignoring until it lifts.
    engine.blockedEdges = {};
    script.moveTo(1, 0.97, 0.7, 5);
    EXPECT_TRUE(runNew(engine, script, played).empty());
    EXPECT_EQ(engine.stateName(), "ignoring");

    // A new finger after the lift slides normally, now that the edge is open.
    script.lift(1).down(2, 0.97, 0.3).moveTo(2, 0.97, 0.4, 2);
    EXPECT_TRUE(sameEvents(folded(runNew(engine, script, played)),
                           {zone(), E::slideBegan(Edge::right), E::slideMoved(Edge::right, 0.1)}));
}

// Reset emits an end only for what was visible. A slide gets slideEnded and an armed touch gets a
// disarm, while an idle engine or an unannounced candidate gets nothing.
TEST(EdgeEngine, ResetEndsWhatIsInProgress) {
    EdgeEngine idle = defaultEngine();
    EXPECT_TRUE(idle.reset().empty());

    EdgeEngine sliding = defaultEngine();
    run(sliding, FrameScript().down(1, 0.97, 0.3).moveTo(1, 0.97, 0.4));
    ASSERT_TRUE(sliding.isSliding());
    EXPECT_TRUE(sameEvents(sliding.reset().toVector(), {E::slideEnded(Edge::right)}));
    EXPECT_EQ(sliding.stateName(), "idle");
    EXPECT_FALSE(sliding.isSliding());

    EdgeEngine candidate = defaultEngine();
    run(candidate, FrameScript().down(1, 0.97, 0.3));
    EXPECT_TRUE(candidate.reset().empty());

    EdgeEngine armed = defaultEngine();
    run(armed, FrameScript().down(1, nearLeft, nearFront).lift(1).down(2, nearLeft, nearFront));
    EXPECT_TRUE(sameEvents(armed.reset().toVector(), {E::cornerTapDisarmed()}));
}

// After reset the engine still knows finger 1, so its further moves are ignored instead of
// starting a new slide.
TEST(EdgeEngine, FingerStillRestingAfterAResetStartsNothing) {
    EdgeEngine engine = defaultEngine();
    FrameScript script;
    std::size_t played = 0;
    script.down(1, 0.97, 0.3).moveTo(1, 0.97, 0.4);
    runNew(engine, script, played);
    EXPECT_TRUE(sameEvents(engine.reset().toVector(), {E::slideEnded(Edge::right)}));

    // The same finger goes on moving: it was down before the reset, so it is no
    // new touch.
    script.moveTo(1, 0.97, 0.8, 5);
    EXPECT_TRUE(runNew(engine, script, played).empty());
    EXPECT_EQ(engine.stateName(), "ignoring");
}

// The pending tap survives the reset, so the second tap at 0.1 arms and completes. Only one zone
// event appears because the first tap's events came from the earlier run.
TEST(EdgeEngine, ResetKeepsThePendingFirstTap) {
    EdgeEngine engine = defaultEngine();
    run(engine, FrameScript().down(1, nearLeft, nearFront).lift(1));
    engine.reset();
    const auto events = run(engine, FrameScript().at(0.1).down(2, nearLeft, nearFront).lift(2));
    EXPECT_TRUE(sameEvents(events, {zone(Corner::bottomLeft), E::cornerTapArmed(Corner::bottomLeft),
                                    E::cornerDoubleTap(Corner::bottomLeft)}));
}

// continuing takes over the old engine's known fingers. Id 4, still touching at time 1, is
// therefore a resting finger and not a new touch.
TEST(EdgeEngine, RebuiltEngineTakesARestingFingerForNoNewTouch) {
    EdgeEngine old = defaultEngine();
    run(old, FrameScript().down(4, 0.97, 0.3).hold());
    const auto resting = FrameScript()
                             .at(1)
                             .raw({{4, 0.97, 0.3, 0, 0, 1, Phase::touching}})
                             .raw({{4, 0.97, 0.6, 0, 0, 1, Phase::touching}});

    EdgeEngine rebuilt = defaultEngine();
    rebuilt.continuing(old);
    EXPECT_TRUE(run(rebuilt, resting).empty());
    EXPECT_EQ(rebuilt.stateName(), "ignoring");

    // Without the fingers of the old engine the same frames start a slide.
    EdgeEngine unaware = defaultEngine();
    // A fresh engine with no such knowledge treats the same touching frames as a new touch and
    // emits events.
    EXPECT_FALSE(run(unaware, resting).empty());
}

// A makeTouch phase counts as a new touch even for an id the engine saw before the reset.
TEST(EdgeEngine, MakeTouchIsNewEvenWithAnIdSeenBefore) {
    EdgeEngine engine = defaultEngine();
    run(engine, FrameScript().down(4, 0.5, 0.5).hold());
    engine.reset();
    FrameScript again;
    again.at(1).raw({{4, 0.97, 0.3, 0, 0, 1, Phase::makeTouch}});
    EXPECT_TRUE(sameEvents(run(engine, again), {zone()}));
}

// All 300 ids are remembered across the reset, at least up to 299, the last one. So that finger,
// still touching, is ignored and not taken as new.
TEST(EdgeEngine, AfterHundredsOfFingersARestingFingerIsNoNewTouch) {
    EdgeEngine engine = defaultEngine();
    std::vector<Touch> many;
    for (int i = 0; i < 300; ++i)
        many.push_back({i, 0.5, 0.5, 0, 0, 1, Phase::touching});
    run(engine, FrameScript().raw(many));
    engine.reset();
    FrameScript last;
    last.at(1).raw({{299, 0.97, 0.3, 0, 0, 1, Phase::touching}});
    EXPECT_TRUE(run(engine, last).empty());
    EXPECT_EQ(engine.stateName(), "ignoring");
}

} // namespace
} // namespace lumaret

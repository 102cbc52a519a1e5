/*
 * Checks GestureEvent's value semantics, its text form, and how enqueue appends incoming events to
 * a consumer's queue while folding runs of moves. Equality and toString are checked case by case.
 * The Enqueue suite is table driven: each row starts from a prepared queue, hands an input list to
 * enqueue and compares the resulting queue with sameEvents. Later tests check the move count that
 * a folded slideMoved carries, and that a GestureEvents can be passed to enqueue directly.
 */
#include "Kit/Gesture/GestureEvent.h"
#include "Kit/Gesture/GestureEvents.h"

#include "FrameScript.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <vector>

namespace lumaret {
namespace {

using E = GestureEvent;
using testing_support::sameEvents;

TEST(GestureEvent, EqualityComparesTheCaseAndItsPayloadOnly) {
    EXPECT_EQ(E::slideMoved(Edge::left, 0.1), E::slideMoved(Edge::left, 0.1));
    // std::nextafter gives the closest double above 0.1, so deltas one unit in the last place
    // apart already make two moves unequal; equality uses no tolerance.
    EXPECT_NE(E::slideMoved(Edge::left, 0.1), E::slideMoved(Edge::left, std::nextafter(0.1, 1.0)));
    EXPECT_NE(E::slideMoved(Edge::left, 0.1), E::slideMoved(Edge::right, 0.1));
    EXPECT_NE(E::slideBegan(Edge::top), E::slideEnded(Edge::top));
    // A zone touch with no corner differs from one with a corner, so the optional payload's
    // emptiness is part of the comparison.
    EXPECT_NE(E::zoneTouchDown(std::nullopt), E::zoneTouchDown(Corner::topLeft));
    EXPECT_NE(E::cornerTapArmed(Corner::topLeft), E::cornerDoubleTap(Corner::topLeft));
    // Fields that a case does not carry never matter.
    E disarmed = E::cornerTapDisarmed();
    // A disarm event carries neither an edge nor a delta, so setting both must leave it equal to a
    // fresh one.
    disarmed.edge = Edge::top;
    disarmed.delta = 3;
    EXPECT_EQ(disarmed, E::cornerTapDisarmed());
}

TEST(GestureEvent, TextNamesTheCaseAndPayload) {
    EXPECT_EQ(toString(E::slideMoved(Edge::left, 0.5)), "slideMoved(left, 0.5)");
    EXPECT_EQ(toString(E::zoneTouchDown(Corner::bottomRight)), "zoneTouchDown(bottomRight)");
    // With no corner the text drops the parentheses entirely instead of printing an empty pair.
    EXPECT_EQ(toString(E::zoneTouchDown(std::nullopt)), "zoneTouchDown");
    EXPECT_EQ(toString(E::slideRefused(Edge::top)), "slideRefused(top)");
    EXPECT_EQ(toString(E::cornerTapDisarmed()), "cornerTapDisarmed");
}

// One row of the Enqueue table: name labels the generated test, queue is the starting queue, input
// is handed to enqueue, and expected is the queue afterwards.
struct EnqueueCase {
    const char* name;
    std::vector<GestureEvent> queue;
    std::vector<GestureEvent> input;
    std::vector<GestureEvent> expected;
};

// Lets gtest print a failing row by its name instead of dumping its three vectors.
void PrintTo(const EnqueueCase& c, std::ostream* os) {
    *os << c.name;
}

class Enqueue : public ::testing::TestWithParam<EnqueueCase> {};

TEST_P(Enqueue, FoldsOnlyAMoveOfTheSameEdgeAtTheQueueEnd) {
    std::vector<GestureEvent> queue = GetParam().queue;
    GestureEvent::enqueue(GetParam().input, queue);
    // The 1e-15 tolerance absorbs rounding in summed deltas: in the first row 0.1 + 0.05 + 0.02
    // need not come out as exactly 0.17 in double arithmetic.
    EXPECT_TRUE(sameEvents(queue, GetParam().expected, 1e-15));
}

// In the corner-event row the disarm stops 0.2 from joining the queued 0.1, but -0.3 then folds
// into the new 0.2 move, giving -0.1. The last lambda names each generated test after its row.
INSTANTIATE_TEST_SUITE_P(
    GestureEvent, Enqueue,
    ::testing::Values(
        EnqueueCase{"MovesFoldIntoTheLastMove",
                    {E::slideBegan(Edge::left), E::slideMoved(Edge::left, 0.1)},
                    {E::slideMoved(Edge::left, 0.05), E::slideMoved(Edge::left, 0.02)},
                    {E::slideBegan(Edge::left), E::slideMoved(Edge::left, 0.17)}},
        EnqueueCase{"DifferentEdgesStayApart",
                    {E::slideMoved(Edge::left, 0.1)},
                    {E::slideMoved(Edge::right, 0.1)},
                    {E::slideMoved(Edge::left, 0.1), E::slideMoved(Edge::right, 0.1)}},
        EnqueueCase{"NothingFoldsAcrossAnEnd",
                    {E::slideMoved(Edge::left, 0.1), E::slideEnded(Edge::left)},
                    {E::slideMoved(Edge::left, 0.2)},
                    {E::slideMoved(Edge::left, 0.1), E::slideEnded(Edge::left),
                     E::slideMoved(Edge::left, 0.2)}},
        EnqueueCase{
            "NothingFoldsAcrossACornerEvent",
            {E::slideMoved(Edge::top, 0.1)},
            {E::cornerTapDisarmed(), E::slideMoved(Edge::top, 0.2), E::slideMoved(Edge::top, -0.3)},
            {E::slideMoved(Edge::top, 0.1), E::cornerTapDisarmed(),
             E::slideMoved(Edge::top, -0.1)}},
        EnqueueCase{"EmptyInputLeavesTheQueue",
                    {E::slideMoved(Edge::left, 0.1)},
                    {},
                    {E::slideMoved(Edge::left, 0.1)}},
        EnqueueCase{"EmptyQueueTakesTheFirstMoveUnchanged",
                    {},
                    {E::slideMoved(Edge::bottom, -0.25)},
                    {E::slideMoved(Edge::bottom, -0.25)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GestureEvent, AFoldedMoveCountsTheMovesItCarries) {
    std::vector<GestureEvent> queue;
    // This first call leaves three entries. The two 0.1 moves fold into one carrying 2. The end
    // stops folding. The trailing 0.1 starts a new move.
    GestureEvent::enqueue(std::vector{E::slideMoved(Edge::left, 0.1),
                                      E::slideMoved(Edge::left, 0.1), E::slideEnded(Edge::left),
                                      E::slideMoved(Edge::left, 0.1)},
                          queue);
    // A second call still folds into the queue's last entry, so folding carries across calls and
    // that entry now carries 2 moves.
    GestureEvent::enqueue(std::vector{E::slideMoved(Edge::left, 0.1)}, queue);
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_EQ(queue[0].moves, 2u);
    EXPECT_EQ(queue[2].moves, 2u);
    // The count saturates instead of wrapping.
    queue[2].moves = std::numeric_limits<std::uint32_t>::max();
    // Folding one more move into a count already at the uint32 maximum must leave it at the
    // maximum.
    GestureEvent::enqueue(std::vector{E::slideMoved(Edge::left, 0.1)}, queue);
    EXPECT_EQ(queue[2].moves, std::numeric_limits<std::uint32_t>::max());
}

TEST(GestureEvents, HoldsAStepsEventsInlineAndSpansLikeAnArray) {
    // Built from an initializer list and then extended by push_back; indexing and toVector both
    // give the events in insertion order.
    GestureEvents events{E::cornerTapDisarmed(), E::slideBegan(Edge::left)};
    events.push_back(E::slideMoved(Edge::left, 0.25));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2], E::slideMoved(Edge::left, 0.25));
    EXPECT_EQ(events.toVector(),
              (std::vector<GestureEvent>{E::cornerTapDisarmed(), E::slideBegan(Edge::left),
                                         E::slideMoved(Edge::left, 0.25)}));
    std::vector<GestureEvent> queue{E::slideMoved(Edge::left, 0.5)};
    // Nothing folds here: the queued left move is followed by cornerTapDisarmed, and the new move
    // follows slideBegan, so the queue grows from 1 to 4.
    GestureEvent::enqueue(events, queue);
    EXPECT_EQ(queue.size(), 4u);
}

} // namespace
} // namespace lumaret

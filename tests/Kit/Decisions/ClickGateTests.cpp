/*
 * Tests three small gesture decisions: PermissionTracker reporting only changes of a permission
 * flag, ClickGate dropping mouse clicks that begin before a suppression deadline, and
 * PointerHold's two-flag rule. ClickGate keeps a deadline set by suppress() and cleared by
 * cancel(). A down dropped before the deadline makes the gate swallow that click's drags and up,
 * whatever the deadline does afterwards. Times are seconds on the monotonic clock that uptime()
 * reads.
 */
#include "Kit/Gesture/ClickGate.h"
#include "Kit/Gesture/PermissionTracker.h"
#include "Kit/Gesture/PointerHold.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <optional>
#include <thread>

namespace lumaret {
namespace {

using Event = ClickGate::Event;
using Change = PermissionTracker::Change;

// update() returns a Change only when the value differs from the last one seen, and it keeps that
// value in isGranted. Repeated values return nullopt.
TEST(PermissionTracker, ReportsOnlyGrantAndRevokeEdges) {
    PermissionTracker tracker;
    EXPECT_EQ(tracker.update(false), std::nullopt);
    EXPECT_EQ(tracker.isGranted, false);
    EXPECT_EQ(tracker.update(true), Change::granted);
    EXPECT_EQ(tracker.update(true), std::nullopt);
    EXPECT_EQ(tracker.update(false), Change::revoked);
    EXPECT_EQ(tracker.update(false), std::nullopt);
    EXPECT_EQ(tracker.update(true), Change::granted);
}

// A default tracker starts as not granted, so a first true is a grant. The constructor argument
// sets the starting state.
TEST(PermissionTracker, FirstObservationOfTrustIsAGrant) {
    EXPECT_EQ(PermissionTracker().update(true), Change::granted);
    EXPECT_EQ(PermissionTracker(true).update(true), std::nullopt);
    EXPECT_EQ(PermissionTracker(true).update(false), Change::revoked);
    EXPECT_EQ(PermissionTracker(false).update(true), Change::granted);
}

// The deadline is exclusive. A down at 9.99 under suppress(10.0) is swallowed together with its
// drag and up, even though they come after 10.0, while a down at exactly 10.0 passes.
TEST(ClickGate, ADownBeforeTheEndSwallowsTheWholeClick) {
    ClickGate gate;
    gate.suppress(10.0);
    EXPECT_TRUE(gate.shouldDrop(Event::down, 9.99));
    EXPECT_TRUE(gate.shouldDrop(Event::dragged, 10.5));
    EXPECT_TRUE(gate.shouldDrop(Event::up, 10.6));
    // The dropped up ends the swallowed click.
    EXPECT_FALSE(gate.swallowing());

    EXPECT_FALSE(gate.shouldDrop(Event::down, 10.0));
    EXPECT_FALSE(gate.shouldDrop(Event::dragged, 10.0));
    EXPECT_FALSE(gate.shouldDrop(Event::up, 10.0));
}

// cancel() clears the deadline but not a click already swallowed: its drag and up are still
// dropped, and only the next down, at 9.6, passes.
TEST(ClickGate, CancelLetsTheSwallowedClickFinish) {
    ClickGate gate;
    gate.suppress(10.0);
    EXPECT_TRUE(gate.shouldDrop(Event::down, 9.0));
    gate.cancel();
    EXPECT_TRUE(gate.shouldDrop(Event::dragged, 9.5));
    EXPECT_TRUE(gate.shouldDrop(Event::up, 9.5));
    EXPECT_FALSE(gate.shouldDrop(Event::down, 9.6));
}

// Before any suppress() nothing is dropped, not even a down at the lowest double or at NaN.
TEST(ClickGate, ClosedGateDropsNothing) {
    ClickGate gate;
    EXPECT_FALSE(gate.shouldDrop(Event::up, 0));
    EXPECT_FALSE(gate.shouldDrop(Event::dragged, 0));
    EXPECT_FALSE(gate.shouldDrop(Event::down, -std::numeric_limits<double>::max()));
    EXPECT_FALSE(gate.shouldDrop(Event::down, std::numeric_limits<double>::quiet_NaN()));
}

// Each suppress() overwrites the deadline. Moving it back from 10 to 5 lets a down at 6 through,
// and suppress(7.0) swallows that down again.
TEST(ClickGate, ALaterSuppressReplacesTheWindowEvenWhenEarlier) {
    ClickGate gate;
    gate.suppress(10.0);
    gate.suppress(5.0);
    EXPECT_FALSE(gate.shouldDrop(Event::down, 6.0));
    gate.suppress(7.0);
    EXPECT_TRUE(gate.shouldDrop(Event::down, 6.0));
}

TEST(ClickGate, CopyKeepsWindowAndClick) {
    ClickGate gate;
    gate.suppress(10.0);
    gate.shouldDrop(Event::down, 1.0);
    ClickGate copy(gate);
    // The copy still owes the up of the click swallowed at 1.0, and 3.0 is still before its
    // deadline of 10.
    EXPECT_TRUE(copy.shouldDrop(Event::up, 2.0));
    EXPECT_TRUE(copy.shouldDrop(Event::down, 3.0));
    copy = ClickGate();
    EXPECT_FALSE(copy.swallowing());
    EXPECT_FALSE(copy.shouldDrop(Event::down, 3.0));
}

// uptime() must fall between two steady_clock readings taken as double seconds, so it shares their
// clock and epoch.
TEST(ClickGate, UptimeIsTheMonotonicClockInSeconds) {
    using Seconds = std::chrono::duration<double>;
    const double before = Seconds(std::chrono::steady_clock::now().time_since_epoch()).count();
    const double uptime = ClickGate::uptime();
    const double after = Seconds(std::chrono::steady_clock::now().time_since_epoch()).count();
    EXPECT_LE(before, uptime);
    EXPECT_LE(uptime, after);
}

// The touch thread opens and closes the gate while the tap thread judges
// clicks: a click's drags and up must follow its down whatever happens between.
TEST(ClickGate, ClicksStayWholeWhileAnotherThreadMovesTheWindow) {
    ClickGate gate;
    constexpr int rounds = 20000;
    std::thread touch([&gate] {
        for (int i = 0; i < rounds; ++i) {
            if (i % 2 == 0)
                gate.suppress(1.0);
            else
                gate.cancel();
        }
    });
    int mismatches = 0;
    for (int i = 0; i < rounds; ++i) {
        // Each down, drag and up trio uses the same time. A suppress() or cancel() landing between
        // them must not split the trio, so the drag and up must match the down's verdict.
        const bool down = gate.shouldDrop(Event::down, 0.5);
        mismatches += gate.shouldDrop(Event::dragged, 0.5) != down;
        mismatches += gate.shouldDrop(Event::up, 0.5) != down;
    }
    touch.join();
    EXPECT_EQ(mismatches, 0);
}

// Hold only when both arguments are true.
TEST(PointerHold, HoldsOnlyWithSettingAndTap) {
    EXPECT_TRUE(PointerHold::shouldHold(true, true));
    EXPECT_FALSE(PointerHold::shouldHold(true, false));
    EXPECT_FALSE(PointerHold::shouldHold(false, true));
    EXPECT_FALSE(PointerHold::shouldHold(false, false));
}

} // namespace
} // namespace lumaret

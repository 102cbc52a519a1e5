/*
 * Checks EventTap's rules against the fake pointer system, where each `feed` returns whether the
 * tap dropped that event. A click gate from `suppressClicks` is timed on the fixture's `now`, and
 * a click that begins inside it is swallowed down to its mouse-up. A hold begun on the fixture's
 * PointerFreeze drops moves and drags and warps the pointer back to its anchor. Further tests
 * cover install, uninstall and logging, re-enabling after the system disables the tap, the
 * TapInterest the tap reports, and concurrent changes to the gate and the hold.
 */
#include "tests/App/EventTap/EventTapFixture.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace lumaret {
namespace {

using Type = PointerEventType;

// Counts whole log messages that match exactly, so a repeated start or stop message shows up as a
// count above one.
class EventTapTest : public test::EventTapFixture {
protected:
    int count(const std::string& message) const {
        const auto messages = logs.messages();
        return static_cast<int>(std::count(messages.begin(), messages.end(), message));
    }
};

// The gate runs until 100.5 on the fixture clock, and the mouse-down comes at 100.1, inside it.
TEST_F(EventTapTest, CornerDoubleTapSwallowsItsWholeClickButNotTheNextOne) {
    auto port = installed();
    tap->suppressClicks(now + 0.5);

    now += 0.1;
    EXPECT_TRUE(port->feed(Type::leftMouseDown));
    EXPECT_TRUE(port->feed(Type::leftMouseDragged));
    now += 1.0; // the click's mouse-up long after the window closed
    // At 101.1 the gate has closed, yet this drag and the up are still dropped because they belong
    // to the click that began inside it.
    EXPECT_TRUE(port->feed(Type::leftMouseDragged));
    EXPECT_TRUE(port->feed(Type::leftMouseUp));

    // At 100.7 the gate has closed and the earlier click has ended with its up, so this whole
    // click passes.
    now = 100.7;
    EXPECT_FALSE(port->feed(Type::leftMouseDown));
    EXPECT_FALSE(port->feed(Type::leftMouseDragged));
    EXPECT_FALSE(port->feed(Type::leftMouseUp));
}

// With no gate and no hold, every event type passes and nothing is warped.
TEST_F(EventTapTest, ClickOutsideAnyWindowPassesWithItsDragsAndUp) {
    auto port = installed();
    for (const Type type :
         {Type::mouseMoved, Type::leftMouseDown, Type::leftMouseDragged, Type::rightMouseDragged,
          Type::otherMouseDragged, Type::leftMouseUp, Type::rightMouseDown, Type::scrollWheel})
        EXPECT_FALSE(port->feed(type)) << static_cast<unsigned>(type);
    EXPECT_TRUE(pointer->warps().empty());
}

TEST_F(EventTapTest, CancelledGateStillSwallowsTheClickInProgress) {
    auto port = installed();
    tap->suppressClicks(now + 0.4);
    EXPECT_TRUE(port->feed(Type::leftMouseDown));
    // Cancelling closes the gate for new clicks but leaves the click already begun swallowed until
    // its up, so only the following down passes.
    tap->cancelClickGate();
    EXPECT_TRUE(port->feed(Type::leftMouseUp));
    EXPECT_FALSE(port->feed(Type::leftMouseDown));
}

TEST_F(EventTapTest, HoldDropsEveryMoveAndDragAndPinsTheCursorUntilItEnds) {
    auto port = installed();
    freeze.begin({500, 300});
    // `begin` warps once to the anchor by itself, so that warp is cleared to leave only the warps
    // that answer moves.
    pointer->clearWarps();

    const std::vector<Type> moves{Type::mouseMoved, Type::leftMouseDragged, Type::rightMouseDragged,
                                  Type::otherMouseDragged};
    for (const Type type : moves)
        EXPECT_TRUE(port->feed(type)) << static_cast<unsigned>(type);
    // Each of the four move and drag types is dropped and answered with exactly one warp to the
    // anchor.
    EXPECT_EQ(pointer->warps(), std::vector<PointerPoint>(moves.size(), PointerPoint{500, 300}));

    freeze.end();
    pointer->clearWarps();
    for (const Type type : moves)
        EXPECT_FALSE(port->feed(type)) << static_cast<unsigned>(type);
    EXPECT_TRUE(pointer->warps().empty());
}

// The anchor 500.4, 299.6 falls on pixel 500, 300, so moves reported there are dropped without a
// warp, and a move to 503 is answered with a warp to the exact fractional anchor.
TEST_F(EventTapTest, HeldPointerIsWarpedOnlyWhenAMoveTookItOffItsAnchor) {
    auto port = installed();
    freeze.begin({500.4, 299.6});
    pointer->clearWarps();

    // Moves that leave the pointer on its anchor's pixel need no answer: a warp
    // there would only come back as another move.
    EXPECT_TRUE(port->feed(Type::mouseMoved, PointerPoint{500, 300}));
    EXPECT_TRUE(port->feed(Type::leftMouseDragged, PointerPoint{500, 300}));
    EXPECT_TRUE(pointer->warps().empty());

    EXPECT_TRUE(port->feed(Type::mouseMoved, PointerPoint{503, 300}));
    EXPECT_EQ(pointer->warps(), std::vector<PointerPoint>{(PointerPoint{500.4, 299.6})});
    freeze.end();
}

TEST_F(EventTapTest, InstallingTwiceKeepsTheWorkingTap) {
    installed();
    // A second install succeeds without creating another tap or logging another start.
    EXPECT_TRUE(tap->install());
    EXPECT_EQ(pointer->tapsCreated(), 1);
    EXPECT_TRUE(tap->isInstalled());
    EXPECT_EQ(count("pointer watch started"), 1);
}

TEST_F(EventTapTest, TapRunsEnabledOnItsOwnNamedThread) {
    auto port = installed();
    // Installing enables the tap exactly once, and the tap's loop runs on a thread with this name.
    EXPECT_EQ(port->enableCalls(), std::vector<bool>{true});
    EXPECT_EQ(port->runThreadName(), "com.lumaret.tap");
}

// The flag in TapUnavailable selects the log level and message form: when it is true the tap logs
// an error prefixed "pointer watch not started", and when it is false an info prefixed "no pointer
// watch". Either way exactly one record is written.
TEST_F(EventTapTest, NoTapIsLoggedWithItsTrueReasonAndNothingIsInstalled) {
    struct Case {
        TapUnavailable why;
        LogLevel level;
        const char* message;
    };
    const Case cases[] = {
        {{"the X server refused the tap's connection", true},
         LogLevel::error,
         "pointer watch not started: the X server refused the tap's connection"},
        // Not a permission the user could grant: Wayland never hands it out.
        {{"Wayland gives no program the pointer over other applications' windows", false},
         LogLevel::info,
         "no pointer watch: Wayland gives no program the pointer over other applications' windows"},
    };
    for (const Case& c : cases) {
        // Clearing the sink makes each case count only its own record.
        logs.sink().clear();
        pointer->setTapsAllowed(false, c.why);
        EXPECT_FALSE(tap->install());
        EXPECT_FALSE(tap->isInstalled());
        const auto records = logs.sink().records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].level, c.level);
        EXPECT_EQ(records[0].message, c.message);
    }
}

// Without an install, uninstall leaves the hold in place and logs nothing, unlike uninstalling a
// running tap.
TEST_F(EventTapTest, UninstallingNothingLogsNothingAndKeepsTheHold) {
    freeze.begin({10, 20});
    tap->uninstall();
    EXPECT_TRUE(logs.messages().empty());
    EXPECT_EQ(freeze.anchor(), (PointerPoint{10, 20}));
}

TEST_F(EventTapTest, UninstallClosesTheGateFreesThePointerAndEndsTheThread) {
    auto port = installed();
    tap->suppressClicks(now + 0.5);
    freeze.begin({10, 20});

    // Uninstalling a running tap invalidates and disables the port, ends its thread, ends the
    // hold, closes the gate and logs one stop.
    tap->uninstall();

    EXPECT_FALSE(tap->isInstalled());
    EXPECT_FALSE(port->isValid());
    EXPECT_FALSE(port->isEnabled());
    EXPECT_TRUE(port->hasFinished());
    EXPECT_EQ(freeze.anchor(), std::nullopt);
    EXPECT_FALSE(tap->shouldDrop(Type::leftMouseDown));
    EXPECT_EQ(count("pointer watch stopped"), 1);
}

TEST_F(EventTapTest, TapSwitchedOffBehindItsBackIsSwitchedOnAgain) {
    auto port = installed();
    // The disable notices themselves pass, and each one is answered with a fresh enable: one from
    // install plus two here.
    EXPECT_FALSE(port->feed(Type::tapDisabledByTimeout));
    EXPECT_FALSE(port->feed(Type::tapDisabledByUserInput));
    EXPECT_EQ(port->enableCalls(), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(port->isEnabled());
}

TEST_F(EventTapTest, StalePortIsReplacedAtTheNextInstall) {
    auto first = installed();
    // Invalidating the port is enough for `isInstalled` to report false, even without an
    // uninstall.
    first->invalidate(); // the display server went away
    EXPECT_FALSE(tap->isInstalled());

    // The next install finishes the old thread, logs one stop and creates a second tap.
    auto second = installed();
    EXPECT_NE(first, second);
    EXPECT_EQ(pointer->tapsCreated(), 2);
    EXPECT_TRUE(first->hasFinished());
    EXPECT_EQ(count("pointer watch stopped"), 1);
}

// The tap only listens while it has something to drop, so the desktop keeps
// its pointer the rest of the time.
TEST_F(EventTapTest, InterestFollowsTheGateTheClickAndTheHold) {
    auto port = installed();
    // An empty TapInterest means no interception while there is no gate, no click and no hold.
    EXPECT_EQ(tap->interest(), TapInterest{});

    tap->suppressClicks(now + 0.4);
    const TapInterest open = tap->interest();
    EXPECT_TRUE(open.intercept);
    // `askAgainAfter` is the time left in the gate, 100.4 − 100.0 = 0.4 seconds.
    EXPECT_NEAR(open.askAgainAfter, 0.4, 1e-9);
    now += 0.4;
    EXPECT_EQ(tap->interest(), TapInterest{});

    tap->suppressClicks(now + 0.5);
    EXPECT_TRUE(port->feed(Type::leftMouseDown));
    // Five seconds after the gate closed, the swallowed click keeps `intercept` on with no
    // `askAgainAfter`, because it lasts until its up rather than until a time.
    now += 5;
    EXPECT_EQ(tap->interest(), (TapInterest{.intercept = true}));
    EXPECT_TRUE(port->feed(Type::leftMouseUp));
    EXPECT_EQ(tap->interest(), TapInterest{});

    freeze.begin({1, 2});
    // A hold asks for interception and confinement to the anchor.
    EXPECT_EQ(tap->interest(), (TapInterest{.intercept = true, .confineTo = PointerPoint{1, 2}}));
    freeze.end();
    EXPECT_EQ(tap->interest(), TapInterest{});

    tap->suppressClicks(now + 0.4);
    tap->cancelClickGate();
    EXPECT_EQ(tap->interest(), TapInterest{});
}

TEST_F(EventTapTest, GateAndHoldChangesWakeTheTap) {
    auto port = installed();
    const int before = port->interestChanges();
    tap->suppressClicks(now + 0.4);
    tap->cancelClickGate();
    freeze.begin({1, 2});
    freeze.end();
    freeze.end(); // no hold: nothing changes
    // `suppressClicks`, `cancelClickGate`, `begin` and the first `end` each notify once, for four
    // in all, and the second `end` finds no hold and notifies nothing.
    EXPECT_EQ(port->interestChanges() - before, 4);
}

// Run under the thread sanitizer: the touch thread sets the gate and the hold
// while the tap's thread judges events.
TEST_F(EventTapTest, GateAndHoldChangeSafelyWhileEventsArrive) {
    auto port = installed();
    std::atomic<bool> done{false};
    std::thread touch([&] {
        for (int i = 0; i < 2000; ++i) {
            // At 100.5 against a clock fixed at 100, every iteration opens the gate.
            tap->suppressClicks(100.5);
            if (i % 3 == 0)
                freeze.begin({1, 2});
            tap->cancelClickGate();
            // Every iteration ends with `end`, so no hold is left once the thread finishes.
            freeze.end();
        }
        done = true;
    });
    int judged = 0;
    while (!done.load()) {
        for (const Type type :
             {Type::leftMouseDown, Type::mouseMoved, Type::leftMouseDragged, Type::leftMouseUp})
            port->feed(type);
        tap->interest();
        ++judged;
    }
    touch.join();
    // Ensures that events were judged at least once while the other thread was changing the gate
    // and the hold.
    EXPECT_GT(judged, 0);
    EXPECT_EQ(freeze.anchor(), std::nullopt);
}

} // namespace
} // namespace lumaret

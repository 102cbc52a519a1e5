// The X11 pointer against the X server of $DISPLAY: run under xvfb-run.

#include "App/System/EventTap.h"
#include "Platform/Dispatch/ManualQueue.h"
#include "Platform/Log/CapturingLogSink.h"
#include "Platform/Pointer/CountingPointerSystem.h"
#include "Platform/Pointer/X11PointerSystem.h"

#include <gtest/gtest.h>

// After the test framework: Xlib's macros (None, Bool, Status) clash with its names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace lumaret {
namespace {

using Type = PointerEventType;
using Clock = std::chrono::steady_clock;

// Polls `condition` until it holds or a generous deadline passes.
template <class Condition> bool eventually(Condition condition) {
    // Waits up to ten seconds, polling every 5 ms, and checks once more after the deadline.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

class X11PointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = sharedServer();
        if (server == nullptr)
            GTEST_SKIP() << "no X server reachable: run this program under `xvfb-run -a`";
        // The root window is the target of the grabs, warps and pointer queries below.
        root = DefaultRootWindow(server);
        system = X11PointerSystem::open();
        ASSERT_NE(system, nullptr);
    }
    void TearDown() override {
        // A tap thread that was started is stopped and joined before the tap and the system are
        // released.
        if (tapThread.joinable()) {
            tap->stop();
            tapThread.join();
        }
        tap.reset();
        system.reset();
    }

    // One connection for the whole program: an X server resets itself when its
    // last client leaves, and would refuse the next test for a moment.
    static Display* sharedServer() {
        static Display* const display = XOpenDisplay(nullptr);
        return display;
    }

    // Starts a tap that drops every event it hears and is interested while
    // `interest` says so.
    void startTap(std::function<TapInterest()> interest) {
        // The tap's thread appends to `heard` while the test thread reads it, so both sides take
        // the mutex. Returning true drops every event.
        tap = system->createTap({.callback =
                                     [this](Type type, std::optional<PointerPoint>) {
                                         std::lock_guard lock(mutex);
                                         heard.push_back(type);
                                         return true;
                                     },
                                 .interest = std::move(interest)});
        ASSERT_NE(tap, nullptr);
        // Enabled before its loop starts, so the loop grabs as soon as its interest asks for it.
        tap->setEnabled(true);
        tapThread = std::thread([this] { tap->run(); });
    }

    // Whether another client could grab the pointer now (released at once).
    // Confined to the root window: a refused grab request without confinement
    // makes the server drop the confinement of the grab that refused it.
    bool pointerIsFree() {
        // Any status other than GrabSuccess is taken as the pointer being held by another client.
        const int status = XGrabPointer(server, root, False, ButtonPressMask, GrabModeAsync,
                                        GrabModeAsync, root, None, CurrentTime);
        if (status != GrabSuccess)
            return false;
        XUngrabPointer(server, CurrentTime);
        // The sync makes the ungrab reach the server before the next check.
        XSync(server, False);
        return true;
    }

    bool heardType(Type type) {
        std::lock_guard lock(mutex);
        return std::find(heard.begin(), heard.end(), type) != heard.end();
    }

    // Press at x, y, a motion 5 pixels right with button 1 down so the click includes a drag, then
    // release. The sync puts all of it on the server before returning.
    void click(int x, int y) {
        XTestFakeMotionEvent(server, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(server, 1, True, CurrentTime);
        XTestFakeMotionEvent(server, -1, x + 5, y, CurrentTime);
        XTestFakeButtonEvent(server, 1, False, CurrentTime);
        XSync(server, False);
    }

    Display* server = nullptr;
    Window root = 0;
    std::shared_ptr<X11PointerSystem> system;
    std::shared_ptr<PointerTap> tap;
    std::thread tapThread;
    std::mutex mutex;
    std::vector<Type> heard;
};

TEST_F(X11PointerTest, WarpMovesThePointerWhereLocationFindsIt) {
    ASSERT_TRUE(system->warp({40, 50}));
    Window rootReturn = 0;
    Window child = 0;
    int x = 0;
    int y = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned mask = 0;
    ASSERT_TRUE(
        XQueryPointer(server, root, &rootReturn, &child, &x, &y, &windowX, &windowY, &mask));
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 50);
    // `location` reads back the same spot that XQueryPointer reports.
    EXPECT_EQ(system->location(), (PointerPoint{40, 50}));
}

TEST_F(X11PointerTest, CursorHidesAndShowsAfterAskingForIt) {
    // Hiding fails until the background cursor has been asked for.
    EXPECT_FALSE(system->hideCursor());
    system->allowBackgroundCursor();
    EXPECT_TRUE(system->hideCursor());
    system->showCursor();
}

TEST_F(X11PointerTest, GrabsOnlyWhileInterestedAndTakesTheClickFromTheWindows) {
    // A window under the pointer that listens for clicks.
    const Window window = XCreateSimpleWindow(server, root, 0, 0, 200, 200, 0, 0, 0);
    XSelectInput(server, window, ButtonPressMask | StructureNotifyMask);
    XMapWindow(server, window);
    XEvent event;
    XWindowEvent(server, window, StructureNotifyMask, &event);
    // Clicks are sent only after MapNotify, once the window is mapped and can receive them.
    while (event.type != MapNotify)
        XWindowEvent(server, window, StructureNotifyMask, &event);

    std::atomic<bool> wanted{false};
    startTap([&] { return wanted.load() ? TapInterest{.intercept = true} : TapInterest{}; });
    // While uninterested, the running tap holds no grab.
    EXPECT_TRUE(pointerIsFree());

    wanted = true;
    // `interestChanged` wakes the tap so it asks its interest again and grabs.
    tap->interestChanged();
    ASSERT_TRUE(eventually([&] { return !pointerIsFree(); }));
    click(60, 70);
    EXPECT_TRUE(eventually([&] {
        return heardType(Type::leftMouseDown) && heardType(Type::leftMouseDragged) &&
               heardType(Type::leftMouseUp);
    }));
    // While grabbed, the window gets no button press, only the tap hears the click.
    EXPECT_FALSE(XCheckWindowEvent(server, window, ButtonPressMask, &event));

    wanted = false;
    tap->interestChanged();
    ASSERT_TRUE(eventually([&] { return pointerIsFree(); }));
    click(60, 70);
    // Once the grab is released, the same click reaches the window.
    EXPECT_TRUE(
        eventually([&] { return XCheckWindowEvent(server, window, ButtonPressMask, &event); }));
    XDestroyWindow(server, window);
}

TEST_F(X11PointerTest, GrabEndsWhenTheInterestRunsOutWithoutAWakeUp) {
    const auto until = Clock::now() + std::chrono::milliseconds(300);
    startTap([until] {
        const double left = std::chrono::duration<double>(until - Clock::now()).count();
        // Each answer reports the time left as `askAgainAfter`, so the tap asks again when it runs
        // out and lets go after about 300 ms with no `interestChanged`.
        return left > 0 ? TapInterest{.intercept = true, .askAgainAfter = left} : TapInterest{};
    });
    ASSERT_TRUE(eventually([&] { return !pointerIsFree(); }));
    EXPECT_TRUE(eventually([&] { return pointerIsFree(); }));
}

TEST_F(X11PointerTest, StoppingOrInvalidatingReleasesTheGrab) {
    startTap([] { return TapInterest{.intercept = true}; });
    ASSERT_TRUE(eventually([&] { return !pointerIsFree(); }));
    // Invalidating ends the loop, so the join returns and the grab is gone.
    tap->invalidate();
    tapThread.join();
    EXPECT_FALSE(tap->isValid());
    EXPECT_TRUE(pointerIsFree());
}

TEST_F(X11PointerTest, DisabledTapHearsNothing) {
    startTap([] { return TapInterest{.intercept = true}; });
    ASSERT_TRUE(eventually([&] { return !pointerIsFree(); }));
    // Disabling releases the grab, and enabling again takes it back while the interest stays on.
    tap->setEnabled(false);
    ASSERT_TRUE(eventually([&] { return pointerIsFree(); }));
    tap->setEnabled(true);
    EXPECT_TRUE(eventually([&] { return !pointerIsFree(); }));
}

// The tap's rules on the real pointer: what a corner double tap and a held
// slide do on an X11 desktop.
class EventTapOnX11Test : public X11PointerTest {
protected:
    void SetUp() override {
        X11PointerTest::SetUp();
        if (IsSkipped())
            return;
        // The real system is wrapped to count warps and installed process-wide, so the EventTap
        // made below uses it.
        counting = std::make_shared<CountingPointerSystem>(system);
        PointerSystem::install(counting);
        DispatchQueue::setMain(main);
        window = XCreateSimpleWindow(server, root, 0, 0, 200, 200, 0, 0, 0);
        XSelectInput(server, window, ButtonPressMask | StructureNotifyMask);
        XMapWindow(server, window);
        XEvent event;
        // Waits for MapNotify so the window is mapped before the tests click on it.
        do
            XWindowEvent(server, window, StructureNotifyMask, &event);
        while (event.type != MapNotify);
        // No clock is passed, unlike the fake fixture, so the gate runs on the tap's own clock,
        // which the tests reach through `ClickGate::uptime()`.
        eventTap = std::make_unique<EventTap>(freeze);
        ASSERT_TRUE(eventTap->install());
    }
    void TearDown() override {
        // The tap goes first, before the window is destroyed and the process-wide queue and
        // pointer system are cleared, and the base class stops its own tap thread last.
        eventTap.reset();
        if (window != 0)
            XDestroyWindow(server, window);
        DispatchQueue::setMain(nullptr);
        PointerSystem::install(nullptr);
        X11PointerTest::TearDown();
    }

    bool windowGotAClick() {
        XEvent event;
        // The sync brings any press already sent into this connection's queue before the check.
        XSync(server, False);
        return XCheckWindowEvent(server, window, ButtonPressMask, &event);
    }

    ScopedLogCapture logs;
    std::shared_ptr<CountingPointerSystem> counting;
    std::shared_ptr<ManualQueue> main = std::make_shared<ManualQueue>();
    PointerFreeze freeze;
    std::unique_ptr<EventTap> eventTap;
    Window window = 0;
};

TEST_F(EventTapOnX11Test, ClickAfterACornerTapNeverReachesTheWindowUnderThePointer) {
    // The deadline uses `ClickGate::uptime()` so it is measured on the same clock as the gate.
    eventTap->suppressClicks(ClickGate::uptime() + 0.5);
    ASSERT_TRUE(eventually([&] { return !pointerIsFree(); }));
    click(60, 70);
    // The tap gives the pointer back once the click is over and the window closed.
    ASSERT_TRUE(eventually([&] { return pointerIsFree(); }));
    EXPECT_FALSE(windowGotAClick());

    click(60, 70);
    // After the gate and its click are over, the next click reaches the window.
    EXPECT_TRUE(eventually([&] { return windowGotAClick(); }));
}

TEST_F(EventTapOnX11Test, HeldPointerIsPinnedToItsAnchorUntilTheHoldEnds) {
    freeze.begin({100, 100});
    // Running the main queue carries out the cursor hide posted by `begin`.
    main->runUntilIdle();
    ASSERT_TRUE(eventually([&] { return !pointerIsFree(); }));
    XTestFakeMotionEvent(server, -1, 150, 120, CurrentTime);
    XSync(server, False);
    // The move toward 150, 120 ends with the pointer back on its anchor.
    EXPECT_TRUE(eventually([&] { return system->location() == PointerPoint{100, 100}; }));

    freeze.end();
    main->runUntilIdle();
    ASSERT_TRUE(eventually([&] { return pointerIsFree(); }));
    XTestFakeMotionEvent(server, -1, 150, 120, CurrentTime);
    XSync(server, False);
    // After the hold the same move takes effect.
    EXPECT_EQ(system->location(), (PointerPoint{150, 120}));
}

TEST_F(EventTapOnX11Test, ServerHoldsThePointerOnItsAnchorWithoutWarps) {
    freeze.begin({100, 100});
    main->runUntilIdle();
    ASSERT_TRUE(eventually([&] { return !pointerIsFree(); }));
    // Counted after `begin`'s own warp, so only warps that answer moves count.
    const int warpsBefore = counting->warps.load();

    // A finger sliding on the pad moves the pointer many times over.
    for (int i = 0; i < 50; ++i)
        XTestFakeRelativeMotionEvent(server, 3, 2, CurrentTime);
    // The absolute move is sent after the relative ones and is confined as well.
    XTestFakeMotionEvent(server, -1, 150, 120, CurrentTime);
    XSync(server, False);
    // Right away, not once the tap got round to answering: the grab confines it.
    EXPECT_EQ(system->location(), (PointerPoint{100, 100}));

    freeze.end();
    main->runUntilIdle();
    ASSERT_TRUE(eventually([&] { return pointerIsFree(); }));
    // Across the 50 relative moves and the absolute one, the warp count does not change.
    EXPECT_EQ(counting->warps.load(), warpsBefore) << "no move was answered with a warp";
    XTestFakeMotionEvent(server, -1, 150, 120, CurrentTime);
    XSync(server, False);
    EXPECT_EQ(system->location(), (PointerPoint{150, 120}));
}

TEST_F(EventTapOnX11Test, ConfinementLostToAnotherClientsGrabIsTakenUpAgain) {
    freeze.begin({100, 100});
    main->runUntilIdle();
    ASSERT_TRUE(eventually([&] { return !pointerIsFree(); }));

    // A refused grab without confinement (a menu trying to open) unconfines ours.
    EXPECT_EQ(XGrabPointer(server, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None,
                           None, CurrentTime),
              AlreadyGrabbed);
    XTestFakeRelativeMotionEvent(server, 10, 10, CurrentTime);
    XSync(server, False);
    // After the nudge that the lost confinement lets through, the pointer ends up back on its
    // anchor.
    EXPECT_TRUE(eventually([&] { return system->location() == PointerPoint{100, 100}; }));
    EXPECT_TRUE(eventually([&] {
        // Each try nudges the pointer and checks at once. It passes only when a nudge no longer
        // takes the pointer off its anchor.
        XTestFakeRelativeMotionEvent(server, 3, 2, CurrentTime);
        XSync(server, False);
        return system->location() == PointerPoint{100, 100};
    })) << "confined again";
    freeze.end();
    main->runUntilIdle();
}

} // namespace
} // namespace lumaret

// The X11 keyboard state against the X server of $DISPLAY: run under xvfb-run.

#include "Platform/Input/InputEvents.h"
#include "Platform/Keyboard/X11KeyboardState.h"
#include "Platform/Keyboard/X11ModifierMapping.h"
#include "Platform/Pointer/X11ModifierFeed.h"
#include "Platform/Pointer/X11PointerSystem.h"

#include <gtest/gtest.h>

// After the test framework: Xlib's macros (None, Bool, Status) clash with its names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace lumaret {
namespace {

// Polls `condition` until it holds or a generous deadline passes.
template <class Condition> bool eventually(Condition condition) {
    // Waits up to ten seconds, polling every 5 ms, and checks once more after the deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

class X11KeyboardStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = sharedServer();
        if (server == nullptr)
            GTEST_SKIP() << "no X server reachable: run this program under `xvfb-run -a`";
        // The keyboard state is opened separately for each test, while the server connection is
        // shared.
        state = X11KeyboardState::open();
        ASSERT_NE(state, nullptr);
    }
    void TearDown() override {
        // Nothing stays held for the next test.
        if (server != nullptr)
            setKeys(held, false);
    }

    // One connection for the whole program, as the pointer tests keep theirs.
    static Display* sharedServer() {
        // The connection is opened once, on first use, and never closed, so every test sees the
        // same pointer.
        static Display* const display = XOpenDisplay(nullptr);
        return display;
    }

    void setKeys(const std::vector<KeySym>& keys, bool down) {
        for (const KeySym key : keys)
            XTestFakeKeyEvent(server, XKeysymToKeycode(server, key), down ? True : False, 0);
        // Processed by the server before our own connection asks.
        XSync(server, False);
    }
    void press(std::initializer_list<KeySym> keys) {
        // Records the keys it presses so that TearDown releases them if the test stops early.
        held.assign(keys);
        setKeys(held, true);
    }

    Display* server = nullptr;
    std::shared_ptr<X11KeyboardState> state;
    std::vector<KeySym> held;
};

TEST_F(X11KeyboardStateTest, NothingHeldIsNoFlag) {
    EXPECT_EQ(state->modifierFlags(), 0u);
}

TEST_F(X11KeyboardStateTest, HeldAltIsOptionAndGoesWithItsRelease) {
    press({XK_Alt_L});
    EXPECT_EQ(state->modifierFlags(), ModifierFlag::option);
    setKeys(held, false);
    // Emptied after the release so TearDown does not release these keys a second time.
    held.clear();
    EXPECT_EQ(state->modifierFlags(), 0u);
}

TEST_F(X11KeyboardStateTest, RunningTapKeepsTheStateCurrentFromEvents) {
    auto pointer = X11PointerSystem::open();
    ASSERT_NE(pointer, nullptr);
    // The tap passes every event and asks for no interception. It is run only for the modifier
    // mask it feeds.
    auto tap = pointer->createTap(
        {.callback = [](PointerEventType, std::optional<PointerPoint>) { return false; },
         .interest =
             [] {
                 return TapInterest{};
             }});
    ASSERT_NE(tap, nullptr);
    std::thread loop([&] { tap->run(); });
    const std::string display = DisplayString(server);
    const auto fed = [&] {
        // Reads the modifier mask that the running tap has fed for this display, which is empty
        // while no tap runs there.
        return X11ModifierFeed::shared().mask(display);
    };
    // Waits for the tap's loop to deliver its first mask.
    EXPECT_TRUE(eventually([&] { return fed().has_value(); }));

    press({XK_Shift_L, XK_Alt_L});
    EXPECT_TRUE(eventually([&] {
        return fed() &&
               modifierFlagsFromX11State(*fed()) == (ModifierFlag::shift | ModifierFlag::option);
    }));
    EXPECT_EQ(state->modifierFlags(), ModifierFlag::shift | ModifierFlag::option);
    setKeys(held, false);
    held.clear();
    // Waits until the fed mask is zero again after the release.
    EXPECT_TRUE(eventually([&] { return fed() && *fed() == 0u; }));
    EXPECT_EQ(state->modifierFlags(), 0u);

    tap->stop();
    loop.join();
    // After the loop stops, the feed holds no mask for this display.
    EXPECT_FALSE(fed().has_value()) << "a stopped tap's state goes stale";
}

TEST_F(X11KeyboardStateTest, HeldKeysOfEveryModifierAreSeenTogether) {
    press({XK_Shift_L, XK_Control_L, XK_Alt_L, XK_Super_L});
    // Control maps to control and left Super to command, alongside shift and option.
    EXPECT_EQ(state->modifierFlags(), ModifierFlag::shift | ModifierFlag::control |
                                          ModifierFlag::option | ModifierFlag::command);
}

} // namespace
} // namespace lumaret

/*
 * Tests that the Wayland foreign-toplevel source reports nothing when no compositor is reachable.
 * Also checks that ActiveApplication::forSession picks the source type from the display session
 * and desktop family.
 */
#include "Platform/Desktop/BusActiveApplication.h"
#include "Platform/Desktop/ForeignToplevelActiveApplication.h"
#include "Platform/Desktop/X11ActiveApplication.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

// With a compositor the toplevel list is tested end to end on a headless sway
// (tests/App/Desktop/desktop_sway_front.sh); here only its absence.
TEST(ForeignToplevelActiveApplication, WithoutACompositorItKnowsOfNoApplication) {
    // The socket path does not exist and the entry list is empty. Start-up fails within the wait,
    // no application is frontmost or running, and the watch callback must never fire.
    ForeignToplevelActiveApplication front(DesktopEntries({}),
                                           "/nonexistent/lumaret-test-wayland-0");
    EXPECT_FALSE(front.waitUntilStarted(10));
    EXPECT_EQ(front.frontmostID(), std::nullopt);
    EXPECT_TRUE(front.runningIDs().empty());
    const auto watch = front.watch([](const std::optional<std::string>&) { FAIL(); });
}

TEST(ActiveApplication, TheSessionChoosesTheRoute) {
    // The null pointer argument only carries a type; dynamic_cast to it tells whether forSession
    // built that kind of source.
    const auto is = [](DisplaySession session, DesktopFamily family, auto* kind) {
        const auto source = ActiveApplication::forSession(session, family, {});
        return dynamic_cast<decltype(kind)>(source.get()) != nullptr;
    };
    EXPECT_TRUE(is(DisplaySession::x11, DesktopFamily::kde, (X11ActiveApplication*)nullptr));
    EXPECT_TRUE(is(DisplaySession::none, DesktopFamily::other, (NoActiveApplication*)nullptr));
    // Under both Wayland sessions, KDE and GNOME take the bus route, while wlroots and other
    // desktops use the toplevel list.
    for (const auto session : {DisplaySession::wayland, DisplaySession::waylandWithX}) {
        EXPECT_TRUE(is(session, DesktopFamily::kde, (BusActiveApplication*)nullptr));
        EXPECT_TRUE(is(session, DesktopFamily::gnome, (BusActiveApplication*)nullptr));
        EXPECT_TRUE(
            is(session, DesktopFamily::wlroots, (ForeignToplevelActiveApplication*)nullptr));
        EXPECT_TRUE(is(session, DesktopFamily::other, (ForeignToplevelActiveApplication*)nullptr));
    }
}

} // namespace
} // namespace lumaret

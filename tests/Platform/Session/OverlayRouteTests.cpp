#include "Platform/Session/OverlayRoute.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

TEST(OverlayRoute, EachCompositorGetsTheRouteItShows) {
    using enum OverlayRoute;
    constexpr auto x11 = DisplaySession::x11;
    constexpr auto withX = DisplaySession::waylandWithX;
    constexpr auto alone = DisplaySession::wayland;
    constexpr auto gnome = DesktopFamily::gnome;
    constexpr auto kde = DesktopFamily::kde;
    constexpr auto wlroots = DesktopFamily::wlroots;
    constexpr auto other = DesktopFamily::other; // weston among them
    struct Case {
        OverlayFacts facts;
        OverlayRoute expected;
    };
    const Case cases[] = {
        // X11: our own window, whatever the desktop.
        {{x11, gnome, "xcb", false}, window},
        {{x11, other, "xcb", false}, window},
        // A layer shell wins on either platform, with or without XWayland.
        {{withX, wlroots, "xcb", true}, layerShell},
        {{withX, wlroots, "wayland", true}, layerShell},
        {{alone, wlroots, "wayland", true}, layerShell},
        {{withX, kde, "xcb", true}, layerShell},
        {{alone, kde, "wayland-egl", true}, layerShell},
        {{withX, other, "xcb", true}, layerShell},
        // GNOME keeps an unmanaged X window above a full-screen one: the
        // toolkit's own on xcb, one of our own X connection on Wayland.
        {{withX, gnome, "xcb", false}, window},
        {{withX, gnome, "wayland", false}, xWindow},
        {{withX, gnome, "wayland-egl", false}, xWindow},
        // GNOME without XWayland, weston and the unmeasured: notifications.
        {{alone, gnome, "wayland", false}, notifications},
        {{withX, other, "xcb", false}, notifications},
        {{withX, other, "wayland", false}, notifications},
        {{alone, other, "wayland", false}, notifications},
        {{withX, kde, "xcb", false}, notifications},
        {{withX, wlroots, "wayland", false}, notifications},
        // Platforms that show nothing, and no display at all.
        {{withX, gnome, "offscreen", false}, window},
        {{alone, other, "minimal", true}, window},
        {{DisplaySession::none, other, "offscreen", false}, window},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseOverlayRoute(c.facts), c.expected)
            << toString(c.facts.session) << ", " << toString(c.facts.desktop) << ", "
            << c.facts.qtPlatform << (c.facts.layerShell ? ", layer shell" : "") << ": "
            << toString(chooseOverlayRoute(c.facts));
}

} // namespace
} // namespace lumaret

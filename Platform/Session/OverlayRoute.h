#pragma once

#include "Platform/Session/DesktopFamily.h"
#include "Platform/Session/DisplaySession.h"

#include <string_view>

namespace lumaret {

// How a box of ours that must stay above every window, full-screen ones
// included, and never take the focus reaches the screen (the heads-up
// display): by what each compositor really shows.
enum class OverlayRoute {
    window,        // a toolkit window of ours (X11, or an X window through XWayland)
    layerShell,    // a layer-shell surface of our own
    xWindow,       // an X window of our own X connection, beside a toolkit on Wayland
    notifications, // desktop notifications, where nothing of ours can be seen
};

// What decides the route: the session, its desktop, the toolkit's platform
// (Qt's platform name) and whether the compositor offers a layer shell.
struct OverlayFacts {
    DisplaySession session = DisplaySession::none;
    DesktopFamily desktop = DesktopFamily::other;
    std::string_view qtPlatform;
    bool layerShell = false;
};

// Whether this compositor stacks an unmanaged (override-redirect) X window
// above a full-screen window, Wayland-native ones included. Measured: GNOME
// Shell does; weston does not; the others are not known to.
bool keepsUnmanagedXAboveFullScreen(DesktopFamily desktop);

// Under Wayland: a layer-shell surface where there is one; else an X window
// through XWayland where the compositor keeps it on top (the toolkit's own
// when it runs on xcb, else one of our own X connection); else notifications.
// Under X11, and on platforms that show nothing (offscreen), a window.
OverlayRoute chooseOverlayRoute(const OverlayFacts& facts);

std::string_view toString(OverlayRoute route);

} // namespace lumaret

/*
 * Picks how the heads-up box reaches the screen. It checks the session and Qt platform first, then
 * layer-shell support, then the desktop.
 */
#include "Platform/Session/OverlayRoute.h"

namespace lumaret {

bool keepsUnmanagedXAboveFullScreen(DesktopFamily desktop) {
    return desktop == DesktopFamily::gnome;
}

OverlayRoute chooseOverlayRoute(const OverlayFacts& facts) {
    const bool onXcb = facts.qtPlatform == "xcb";
    const bool onWayland = facts.qtPlatform.starts_with("wayland");
    if (!isWayland(facts.session) || (!onXcb && !onWayland))
        return OverlayRoute::window;
    if (facts.layerShell)
        return OverlayRoute::layerShell;
    // Example: GNOME under Wayland with XWayland and no layer shell gives window when Qt runs on
    // xcb, and xWindow when it runs on wayland; KDE in the same case gives notifications.
    if (hasXServer(facts.session) && keepsUnmanagedXAboveFullScreen(facts.desktop))
        return onXcb ? OverlayRoute::window : OverlayRoute::xWindow;
    return OverlayRoute::notifications;
}

std::string_view toString(OverlayRoute route) {
    switch (route) {
    case OverlayRoute::window:
        return "window";
    case OverlayRoute::layerShell:
        return "layer shell";
    case OverlayRoute::xWindow:
        return "X window";
    case OverlayRoute::notifications:
        return "notifications";
    }
    return "window";
}

} // namespace lumaret

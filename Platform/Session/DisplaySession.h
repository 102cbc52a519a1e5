#pragma once

#include <string_view>

namespace lumaret {

// The display server this session runs on: decided once, in one place, and
// asked by every adapter that needs X (pointer hold, click swallowing, the
// front application over _NET_ACTIVE_WINDOW, window placement) or Wayland.
enum class DisplaySession {
    none,         // no display at all (a headless run)
    x11,          // an X server and no compositor above it
    waylandWithX, // Wayland, with XWayland serving X clients
    wayland,      // Wayland alone
};

// The environment values that decide it ($DISPLAY, $WAYLAND_DISPLAY,
// $XDG_SESSION_TYPE); null when unset.
struct SessionEnvironment {
    const char* display = nullptr;
    const char* waylandDisplay = nullptr;
    const char* sessionType = nullptr;
};

DisplaySession classifySession(const SessionEnvironment& environment);

// This process's session, read from its environment at the first call.
DisplaySession currentDisplaySession();

// An X server is there (for our own windows, or for everything under X11).
constexpr bool hasXServer(DisplaySession session) {
    return session == DisplaySession::x11 || session == DisplaySession::waylandWithX;
}
// A Wayland compositor owns the input and the other windows.
constexpr bool isWayland(DisplaySession session) {
    return session == DisplaySession::waylandWithX || session == DisplaySession::wayland;
}

// The Qt platform this process should start on when the user chose none
// ($QT_QPA_PLATFORM, null when unset): xcb under Wayland with XWayland, where
// our windows may place themselves; null to leave Qt's own choice.
const char* defaultQtPlatform(DisplaySession session, const char* userChoice);

std::string_view toString(DisplaySession session);

} // namespace lumaret

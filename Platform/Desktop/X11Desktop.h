#pragma once

#include "Platform/Desktop/X11Connection.h"

#include <optional>
#include <string>

namespace lumaret {

// The few window-manager conventions (EWMH) the desktop routes use.
struct X11Desktop {
    // Whether the window manager announces `atomName` in _NET_SUPPORTED.
    static bool supports(X11Connection& x11, std::string_view atomName);
    // Asks the window manager to show the desktop, or to bring the windows
    // back when it already shows it. False when it does not support that.
    static bool toggleShowingDesktop(X11Connection& x11);
    // The window in _NET_ACTIVE_WINDOW; nothing when there is none.
    static std::optional<std::uint32_t> activeWindow(X11Connection& x11);
    // The application id of a window: _GTK_APPLICATION_ID, else
    // _KDE_NET_WM_DESKTOP_FILE, else the class of WM_CLASS.
    static std::optional<std::string> applicationID(X11Connection& x11, std::uint32_t window);
};

} // namespace lumaret

#pragma once

#include <string_view>

namespace lumaret {

// The family of the desktop this session runs, as far as Lumaret needs to
// know it: each Wayland family has its own route to the window in front.
enum class DesktopFamily {
    other,   // unknown, or a desktop without a route of its own
    wlroots, // sway and the other compositors built on wlroots
    kde,     // KDE Plasma (KWin)
    gnome,   // GNOME Shell
};

// The family named by $XDG_CURRENT_DESKTOP (a colon-separated list, most
// specific first; names compared ignoring ASCII case); `other` when unset.
DesktopFamily classifyDesktop(const char* currentDesktop);

// This process's desktop family, read from its environment at the first call.
DesktopFamily currentDesktopFamily();

std::string_view toString(DesktopFamily family);

} // namespace lumaret

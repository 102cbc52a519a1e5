#pragma once

#include <functional>
#include <string>

namespace lumaret {

// Whether this process may post events, and the way to the page that explains
// how to allow it. On Linux posting needs write access to /dev/uinput (a udev
// rule grants it to the seat's user); the effect log counts as access.
struct Accessibility {
    Accessibility() = delete;

    // The help page shipped with the application; empty when it is not installed.
    static std::string paneURL();
    // Asked afresh at every call.
    static bool isTrusted();
    // Opens the help page through the desktop (there is no system prompt to
    // ask first); false when nothing could open it.
    static bool openSettings();
    // The help page's path; empty when it is not installed.
    static std::string helpPath();

    // Replaces the trust check (tests); nullptr restores the real one.
    static void setTrustCheck(std::function<bool()> check);
};

} // namespace lumaret

#pragma once

#include "Platform/Input/UinputAccess.h"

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
    // The same, and when not trusted, why (no uinput node, or one not open to
    // this user). Asked afresh at every call.
    static UinputAccess keyboardAccess();
    // Opens the help page through the desktop (there is no system prompt to
    // ask first); false when nothing could open it.
    static bool openSettings();
    // The help page's path; empty when it is not installed.
    static std::string helpPath();

    // Replaces the trust check (tests); nullptr restores the real one. An
    // untrusted answer counts as a node not open to this user.
    static void setTrustCheck(std::function<bool()> check);
    // Replaces the check with one that also says why (tests); nullptr restores it.
    static void setAccessCheck(std::function<UinputAccess()> check);
};

} // namespace lumaret

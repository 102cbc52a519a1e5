#include "Platform/Session/DisplaySession.h"

#include <cstdlib>

namespace lumaret {

namespace {

bool isSet(const char* value) {
    return value != nullptr && *value != '\0';
}

} // namespace

DisplaySession classifySession(const SessionEnvironment& environment) {
    // A session that says it is Wayland is one even when the compositor's
    // socket variable was not passed on: its X server, if any, only serves
    // older programs.
    const bool wayland =
        isSet(environment.waylandDisplay) ||
        (isSet(environment.sessionType) && std::string_view(environment.sessionType) == "wayland");
    const bool x = isSet(environment.display);
    if (wayland)
        return x ? DisplaySession::waylandWithX : DisplaySession::wayland;
    return x ? DisplaySession::x11 : DisplaySession::none;
}

DisplaySession currentDisplaySession() {
    static const DisplaySession session = classifySession(
        {std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_SESSION_TYPE")});
    return session;
}

const char* defaultQtPlatform(DisplaySession session, const char* userChoice) {
    if (isSet(userChoice) || session != DisplaySession::waylandWithX)
        return nullptr;
    return "xcb";
}

std::string_view toString(DisplaySession session) {
    switch (session) {
    case DisplaySession::none:
        return "none";
    case DisplaySession::x11:
        return "x11";
    case DisplaySession::waylandWithX:
        return "wayland+xwayland";
    case DisplaySession::wayland:
        return "wayland";
    }
    return "none";
}

} // namespace lumaret

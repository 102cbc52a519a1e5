/*
 * Checks the pure decisions made from session facts: which display session the environment
 * describes, whether that kind has an X server or is Wayland, and which Qt platform to default to.
 */
#include "Platform/Session/DisplaySession.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

// The first field of the environment is DISPLAY, as the failure message shows.
struct SessionCase {
    SessionEnvironment environment;
    DisplaySession expected;
};

TEST(DisplaySession, EnvironmentDecidesTheSession) {
    // Empty strings count as unset. A Wayland socket or a Wayland session type makes the session
    // Wayland, with X only when DISPLAY is also set, so the last case is Wayland despite "tty".
    const SessionCase cases[] = {
        {{nullptr, nullptr, nullptr}, DisplaySession::none},
        {{"", "", ""}, DisplaySession::none},
        {{":0", nullptr, nullptr}, DisplaySession::x11},
        {{":0", nullptr, "x11"}, DisplaySession::x11},
        {{":0", "wayland-1", nullptr}, DisplaySession::waylandWithX},
        {{nullptr, "wayland-1", "wayland"}, DisplaySession::wayland},
        // A Wayland session whose socket variable was not passed on.
        {{":0", nullptr, "wayland"}, DisplaySession::waylandWithX},
        {{nullptr, nullptr, "wayland"}, DisplaySession::wayland},
        {{"", "wayland-0", "tty"}, DisplaySession::wayland},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classifySession(c.environment), c.expected)
            << toString(c.expected)
            << " from DISPLAY=" << (c.environment.display ? c.environment.display : "(unset)");
}

// Only waylandWithX answers yes to both questions.
TEST(DisplaySession, XServerAndWaylandFollowTheKind) {
    EXPECT_FALSE(hasXServer(DisplaySession::none));
    EXPECT_TRUE(hasXServer(DisplaySession::x11));
    EXPECT_TRUE(hasXServer(DisplaySession::waylandWithX));
    EXPECT_FALSE(hasXServer(DisplaySession::wayland));
    EXPECT_FALSE(isWayland(DisplaySession::x11));
    EXPECT_TRUE(isWayland(DisplaySession::waylandWithX));
    EXPECT_TRUE(isWayland(DisplaySession::wayland));
}

// A null result means no default is imposed; EXPECT_STREQ treats two null pointers as equal.
TEST(DisplaySession, XWaylandMakesXcbTheDefaultUnlessTheUserChose) {
    struct Case {
        DisplaySession session;
        const char* userChoice;
        const char* expected;
    };
    // Only waylandWithX with no choice or an empty one gets "xcb"; any real user choice is left as
    // it is.
    const Case cases[] = {
        {DisplaySession::waylandWithX, nullptr, "xcb"},
        {DisplaySession::waylandWithX, "", "xcb"},
        {DisplaySession::waylandWithX, "wayland", nullptr},
        {DisplaySession::waylandWithX, "offscreen", nullptr},
        {DisplaySession::wayland, nullptr, nullptr},
        {DisplaySession::x11, nullptr, nullptr},
        {DisplaySession::none, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const char* chosen = defaultQtPlatform(c.session, c.userChoice);
        EXPECT_STREQ(chosen, c.expected)
            << toString(c.session) << " with " << (c.userChoice ? c.userChoice : "(unset)");
    }
}

} // namespace
} // namespace lumaret

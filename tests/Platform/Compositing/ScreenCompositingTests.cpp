#include "Platform/Compositing/ScreenCompositing.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

struct CompositingCase {
    DisplaySession session;
    bool managerOwnsSelection;
    bool composites;
};

TEST(ScreenCompositing, TheSessionAndTheSelectionsOwnerDecide) {
    const CompositingCase cases[] = {
        {DisplaySession::x11, true, true},
        {DisplaySession::x11, false, false},
        // XWayland's windows are composed by the Wayland compositor, whether
        // or not its window manager claims the selection.
        {DisplaySession::waylandWithX, false, true},
        {DisplaySession::waylandWithX, true, true},
        {DisplaySession::wayland, false, true},
        {DisplaySession::none, false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(screenComposites(c.session, c.managerOwnsSelection), c.composites)
            << toString(c.session) << (c.managerOwnsSelection ? " with" : " without")
            << " a compositing manager";
}

} // namespace
} // namespace lumaret

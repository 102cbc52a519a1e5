#include "Platform/Desktop/ForeignToplevelActiveApplication.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

// With a compositor the route is tested end to end on a headless sway
// (tests/App/Desktop/desktop_sway_front.sh); here only its absence.
TEST(ForeignToplevelActiveApplication, WithoutACompositorItKnowsOfNoApplication) {
    ForeignToplevelActiveApplication front(DesktopEntries({}),
                                           "/nonexistent/lumaret-test-wayland-0");
    EXPECT_FALSE(front.waitUntilStarted(10));
    EXPECT_EQ(front.frontmostID(), std::nullopt);
    EXPECT_TRUE(front.runningIDs().empty());
    const auto watch = front.watch([](const std::optional<std::string>&) { FAIL(); });
}

} // namespace
} // namespace lumaret

/*
 * Checks ScreenMatch, which assigns online DRM displays to window-system screens and finds the
 * display under a point. The assignment is returned as a map from display id to screen index. A
 * match can come from the EDID, from the output name, from the model against the EDID name, or, as
 * a last resort, from one display and one screen left over.
 */
#include "App/System/ScreenMatch.h"

#include "Platform/Sysfs/FakeSysfsTree.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

// Builds a display from a connector name such as "card0-DP-1". The name must have a type
// DrmConnectors recognises, since the result of typeOf is dereferenced. Whether the display is
// built in follows from that type.
OnlineDisplay display(std::uint32_t id, const std::string& name, std::vector<std::uint8_t> edid) {
    OnlineDisplay d{id, {}};
    d.connector.name = name;
    d.connector.type = *DrmConnectors::typeOf(name);
    d.connector.builtIn = DrmConnectors::isBuiltInType(d.connector.type);
    d.connector.edid = std::move(edid);
    return d;
}

// Two EDIDs that differ in product number and monitor name.
const auto left = FakeEdid{.product = 1, .name = "Left"}.bytes();
const auto right = FakeEdid{.product = 2, .name = "Right"}.bytes();

// The names point one way and the EDIDs the other, and the EDIDs win: display 1, with the left
// EDID, gets screen 1, which carries that EDID.
TEST(ScreenMatch, TheSameEdidWinsOverTheOutputName) {
    const std::vector<OnlineDisplay> displays{display(1, "card0-DP-1", left),
                                              display(2, "card0-DP-2", right)};
    const std::vector<ScreenInfo> screens{{.name = "DP-1", .edid = right},
                                          {.name = "DP-2", .edid = left}};
    EXPECT_EQ(ScreenMatch::assign(displays, screens),
              (std::map<std::uint32_t, int>{{1, 1}, {2, 0}}));
}

// eDP-1 matches screen 1 by name. card0-HDMI-A-1 has no screen named after it, but its EDID name
// "Left" matches screen 0's model. DP-1 matches screen 2 by name.
TEST(ScreenMatch, MatchesByOutputNameOrModel) {
    const std::vector<OnlineDisplay> displays{display(1, "card0-eDP-1", {}),
                                              display(2, "card0-HDMI-A-1", left),
                                              display(3, "card0-DP-1", right)};
    const std::vector<ScreenInfo> screens{
        {.name = "HDMI-1", .model = "Left"}, {.name = "eDP-1"}, {.name = "DP-1"}};
    EXPECT_EQ(ScreenMatch::assign(displays, screens),
              (std::map<std::uint32_t, int>{{1, 1}, {2, 0}, {3, 2}}));
}

// With one display and one screen left unmatched, the two are paired. With two of each left over,
// nothing decides between them, so only eDP keeps a match.
TEST(ScreenMatch, PairsTheLastDisplayWithTheLastScreenOnlyWhenOneOfEachIsLeft) {
    std::vector<OnlineDisplay> displays{display(1, "card0-eDP-1", {}),
                                        display(2, "card0-DP-1", left)};
    std::vector<ScreenInfo> screens{{.name = "eDP-1"}, {.name = "DisplayPort-0"}};
    EXPECT_EQ(ScreenMatch::assign(displays, screens),
              (std::map<std::uint32_t, int>{{1, 0}, {2, 1}}));

    displays.push_back(display(3, "card0-DP-2", right));
    screens.push_back({.name = "DisplayPort-1"});
    EXPECT_EQ(ScreenMatch::assign(displays, screens), (std::map<std::uint32_t, int>{{1, 0}}));
}

// Both screens hold (10, 10), and the first of them, DP-1, decides, giving display 2. The point
// (100, 10) lies on the right edge of the 100-wide screen, which that screen does not contain.
TEST(ScreenMatch, DisplayAtTakesTheFirstScreenHoldingThePoint) {
    const std::vector<OnlineDisplay> displays{display(1, "card0-eDP-1", {}),
                                              display(2, "card0-DP-1", left)};
    const std::vector<ScreenInfo> screens{{.name = "DP-1", .geometry = {0, 0, 100, 100}},
                                          {.name = "eDP-1", .geometry = {0, 0, 50, 50}}};
    EXPECT_EQ(ScreenMatch::displayAt(displays, screens, ScreenPoint{10, 10}), 2u);
    EXPECT_EQ(ScreenMatch::displayAt(displays, screens, ScreenPoint{100, 10}), std::nullopt);
    EXPECT_EQ(ScreenMatch::displayAt(displays, screens, std::nullopt), std::nullopt);
    EXPECT_EQ(ScreenMatch::displayAt(displays, {}, ScreenPoint{10, 10}), std::nullopt);
}

} // namespace
} // namespace lumaret

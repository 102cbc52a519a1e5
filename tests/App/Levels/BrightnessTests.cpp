/*
 * Checks how Brightness lists the online displays and reads a starting level, over the DDC
 * fixture's three displays matched to three fake screens. The candidate list, its pointer flag,
 * its DDC state and the readability of the built-in panel's backlight are checked against sysfs
 * changes and pointer positions. The choice of display, the chosen route and the start level built
 * on them are checked as well.
 */
#include "App/System/Brightness.h"

#include "Platform/Screens/FakeScreenList.h"
#include "tests/App/DDC/DDCFixture.h"

namespace lumaret {
namespace {

// The DDC fixture's three displays side by side: the DisplayPort monitor, the
// HDMI monitor (which does not answer) and the laptop panel with its backlight
// at a quarter.
class BrightnessTest : public test::DDCFixture {
protected:
    // The raw backlight stands at 250 of 1000 and is tied to the eDP connector. The screens span x
    // from 0 to 1920, 1920 to 4480 and 4480 to 6400. Both shared lists are installed before
    // refreshed runs, and TearDown clears them again in reverse order.
    void SetUp() override {
        DDCFixture::SetUp();
        tree.addBacklight("intel_backlight", "raw", 250, 1000, "card0-eDP-1");
        screens->setScreens({
            {.name = "eDP-1", .model = "Panel", .geometry = {0, 0, 1920, 1200}},
            {.name = "DP-1", .model = "DELL U2718Q", .geometry = {1920, 0, 2560, 1440}},
            {.name = "HDMI-1", .model = "DELL U2718Q", .geometry = {4480, 0, 1920, 1080}},
        });
        ScreenList::setShared(screens);
        DDCDisplays::setShared(registry);
        refreshed();
    }
    void TearDown() override {
        DDCDisplays::setShared(nullptr);
        ScreenList::setShared(nullptr);
        DDCFixture::TearDown();
    }
    std::shared_ptr<FakeScreenList> screens = std::make_shared<FakeScreenList>();
};

// Candidates come in the DDC fixture's order, DP, HDMI, panel, not in the screens' order. With the
// pointer at (2000, 100) on DP-1, the choice is the DP display through DDC.
TEST_F(BrightnessTest, DescribesEveryOnlineDisplayInListOrder) {
    screens->setPointer(ScreenPoint{2000, 100});
    const auto candidates = Brightness::candidates();
    const std::vector<DisplayCandidate> expected{
        {.id = dp,
         .isBuiltIn = false,
         .vendor = 0x10AC,
         .brightnessReadable = false,
         .hdrEnabled = false,
         .hasPointer = true,
         .ddc = DDCState::available},
        // It has a port, but it did not answer.
        {.id = hdmi,
         .isBuiltIn = false,
         .vendor = 0x10AC,
         .brightnessReadable = false,
         .hdrEnabled = false,
         .hasPointer = false,
         .ddc = DDCState::failed},
        {.id = panel,
         .isBuiltIn = true,
         .vendor = 0x10AC,
         .brightnessReadable = true,
         .hdrEnabled = false,
         .hasPointer = false,
         .ddc = DDCState::none},
    };
    EXPECT_EQ(candidates, expected);
    EXPECT_EQ(BrightnessTarget::choice(candidates),
              (BrightnessTarget::Choice{dp, BrightnessRoute::ddc}));
}

// Collects the ids of the candidates that claim the pointer, which should be at most one.
TEST_F(BrightnessTest, TheScreenUnderThePointerNamesTheDisplay) {
    const auto pointed = [] {
        std::vector<std::uint32_t> ids;
        for (const auto& c : Brightness::candidates())
            if (c.hasPointer)
                ids.push_back(c.id);
        return ids;
    };
    EXPECT_TRUE(pointed().empty()); // no pointer known
    screens->setPointer(ScreenPoint{10, 10});
    EXPECT_EQ(pointed(), std::vector<std::uint32_t>{panel});
    screens->setPointer(ScreenPoint{5000, 500}); // HDMI-1 by model, not by name
    EXPECT_EQ(pointed(), std::vector<std::uint32_t>{hdmi});
    screens->setPointer(ScreenPoint{5000, 1300}); // below the HDMI screen: none
    EXPECT_TRUE(pointed().empty());
    screens->setPointer(ScreenPoint{1920, 0}); // the seam belongs to the right screen
    EXPECT_EQ(pointed(), std::vector<std::uint32_t>{dp});
}

// The panel's level is read from its backlight, 250 / 1000 = 0.25. The DP display's comes from the
// fixture's DDC answer. The start level is empty for a display that does not answer, for a route
// that does not belong to the display, and for an unknown id.
TEST_F(BrightnessTest, StartLevelReadsTheRouteOfTheChoice) {
    EXPECT_EQ(Brightness::startLevel({panel, BrightnessRoute::displayServices}), 0.25);
    EXPECT_EQ(Brightness::startLevel({dp, BrightnessRoute::ddc}), 0.5);
    EXPECT_EQ(Brightness::startLevel({hdmi, BrightnessRoute::ddc}), std::nullopt);
    EXPECT_EQ(Brightness::startLevel({dp, BrightnessRoute::displayServices}), std::nullopt);
    EXPECT_EQ(Brightness::startLevel({4242, BrightnessRoute::displayServices}), std::nullopt);
}

// A firmware backlight with no connector is given to the built-in panel, so its level is 6 / 8 =
// 0.75, while the external display at the front of the list stays unreadable.
TEST_F(BrightnessTest, AFirmwareBacklightBelongsToTheFirstBuiltInDisplay) {
    tree.remove("class/backlight/intel_backlight");
    EXPECT_FALSE(Brightness::candidates().back().brightnessReadable);
    tree.addBacklight("acpi_video0", "firmware", 6, 8);
    const auto candidates = Brightness::candidates();
    EXPECT_TRUE(candidates.back().brightnessReadable);
    EXPECT_FALSE(candidates.front().brightnessReadable);
    EXPECT_EQ(Brightness::startLevel({panel, BrightnessRoute::displayServices}), 0.75);
}

// A disabled eDP connector drops the panel from the list, leaving two candidates, and neither of
// those has a readable backlight.
TEST_F(BrightnessTest, AClosedLidLeavesNoDisplayWithABacklight) {
    tree.write("class/drm/card0-eDP-1/enabled", "disabled\n");
    const auto candidates = Brightness::candidates();
    ASSERT_EQ(candidates.size(), 2u);
    for (const auto& c : candidates)
        EXPECT_FALSE(c.brightnessReadable);
}

} // namespace
} // namespace lumaret

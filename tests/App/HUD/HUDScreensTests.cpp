/*
 * Tests QtHUDScreens, which finds the toolkit screen under the pointer and the screen showing a
 * display identifier. The fixture adds one connector with an EDID and an i2c bus to a fake sysfs
 * tree, installs a DisplayDirectory, and keeps the identifier it gives that connector. The toolkit
 * has a single offscreen primary screen. When a server ScreenList is installed, it is preferred
 * and its screens are matched to toolkit screens by name.
 */
#include "App/UI/HUDScreens.h"
#include "Platform/Screens/FakeScreenList.h"
#include "Platform/Sysfs/DisplayDirectory.h"
#include "Platform/Sysfs/FakeSysfsTree.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace lumaret {
namespace {

// One connected monitor and the toolkit's one (offscreen) screen.
class QtHUDScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.addConnector("card0-DP-1", FakeEdid{}.bytes(), "i2c-7");
        DisplayDirectory::setShared(directory);
        // This is the identifier the display directory assigns to the only connector, and it is
        // used as the display id below.
        monitor = directory->idFor("card0-DP-1");
        primary = QGuiApplication::primaryScreen();
        ASSERT_NE(primary, nullptr);
    }
    void TearDown() override {
        // This is cleared because one test installs a server screen list that must not carry over.
        ScreenList::setShared(nullptr);
        DisplayDirectory::setShared(nullptr);
    }

    FakeSysfsTree tree;
    std::shared_ptr<DisplayDirectory> directory = std::make_shared<DisplayDirectory>();
    std::uint32_t monitor = 0;
    QScreen* primary = nullptr;
    QtHUDScreens screens;
};

TEST_F(QtHUDScreensTest, PointerScreenIsTheOneUnderThePointerOrThePrimary) {
    const auto found = screens.screenWithPointer();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->screen, primary);
    EXPECT_EQ(found->visibleFrame, primary->availableGeometry());
}

TEST_F(QtHUDScreensTest, DisplayIdLeadsToTheScreenShowingIt) {
    const auto found = screens.screen(monitor);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->screen, primary);
    // An identifier the directory never gave out finds no screen.
    EXPECT_EQ(screens.screen(monitor + 100), std::nullopt);
}

TEST_F(QtHUDScreensTest, ServerScreenListIsPreferredAndMatchedByName) {
    auto list = std::make_shared<FakeScreenList>();
    // The server's only screen is named "HDMI-9", a name no toolkit screen has, so there is
    // nothing to match.
    list->setScreens({{.name = "HDMI-9", .geometry = {0, 0, 10, 10}}});
    ScreenList::setShared(list);
    // The only display pairs with the server's only screen, which the toolkit
    // does not show.
    EXPECT_EQ(screens.screen(monitor), std::nullopt);

    // Once the server screen bears the primary's name, the same display id leads to the primary.
    list->setScreens({{.name = primary->name().toStdString(), .geometry = {0, 0, 10, 10}}});
    const auto found = screens.screen(monitor);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->screen, primary);
}

} // namespace
} // namespace lumaret

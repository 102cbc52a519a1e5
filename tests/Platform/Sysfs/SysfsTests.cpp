/*
 * Tests the sysfs readers against a FakeSysfsTree: the root path they use, choice and level of the
 * panel backlight and keyboard LED, DRM connector names and connected monitors with their I2C
 * adapters, stable display ids, and the natural ordering and number parsing they rely on. The fake
 * tree points the root at its own folder while it lives, so even readers built without a root,
 * like DisplayDirectory, read the fake tree.
 */
#include "Platform/Sysfs/Backlight.h"
#include "Platform/Sysfs/DisplayDirectory.h"
#include "Platform/Sysfs/DrmConnectors.h"
#include "Platform/Sysfs/FakeSysfsTree.h"
#include "Platform/Sysfs/KeyboardLed.h"
#include "Platform/Sysfs/SysfsFiles.h"
#include "Platform/Sysfs/SysfsRoot.h"

#include "tests/Support/BlockingGuard.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

namespace lumaret {
namespace {

TEST(SysfsRoot, FollowsTheEnvironmentAndFallsBackToSys) {
    {
        FakeSysfsTree tree;
        // While the tree exists, the root is its folder; once it is destroyed, the root falls back
        // to /sys.
        EXPECT_EQ(sysfsRoot(), tree.root());
    }
    EXPECT_EQ(sysfsRoot(), "/sys");
}

TEST(Backlight, PrefersTheDeviceOfTheBuiltInPanel) {
    FakeSysfsTree tree;
    tree.addBacklight("acpi_video0", "firmware", 5, 10);
    tree.addBacklight("intel_backlight", "raw", 4800, 19200, "card0-eDP-1");
    const auto chosen = Backlight::builtIn(tree.root());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->name, "intel_backlight");
    EXPECT_EQ(chosen->connector, "card0-eDP-1");
    // The level is brightness over maximum: 4800 / 19200 = 0.25.
    EXPECT_DOUBLE_EQ(*Backlight::level(*chosen), 0.25);
}

// Neither device links to a panel connector, so the type alone decides: platform beats raw, and
// firmware beats both, whatever the name order.
TEST(Backlight, WithoutAPanelLinkPrefersFirmwareThenPlatformThenRaw) {
    FakeSysfsTree tree;
    tree.addBacklight("a_raw", "raw", 1, 2);
    tree.addBacklight("b_platform", "platform", 1, 2);
    EXPECT_EQ(Backlight::builtIn(tree.root())->name, "b_platform");
    tree.addBacklight("c_firmware", "firmware", 1, 2);
    EXPECT_EQ(Backlight::builtIn(tree.root())->name, "c_firmware");
}

TEST(Backlight, SkipsDevicesWithoutAReadableLevel) {
    FakeSysfsTree tree;
    // A maximum of 0 gives no level, so this device is never chosen, and once the only readable
    // device is gone there is no choice at all.
    tree.addBacklight("broken", "firmware", 3, 0); // no maximum
    tree.addBacklight("intel_backlight", "raw", 3, 6);
    EXPECT_EQ(Backlight::builtIn(tree.root())->name, "intel_backlight");
    tree.remove("class/backlight/intel_backlight");
    EXPECT_FALSE(Backlight::builtIn(tree.root()));
}

TEST(Backlight, ReadsTheActualLevelBeforeTheRequestedOne) {
    FakeSysfsTree tree;
    tree.addBacklight("intel_backlight", "raw", 10, 100);
    tree.write("class/backlight/intel_backlight/actual_brightness", "30\n");
    // actual_brightness wins when present (30 / 100 = 0.3). Without it the requested brightness is
    // used (10 / 100 = 0.1).
    EXPECT_DOUBLE_EQ(*Backlight::level(Backlight::devices(tree.root()).front()), 0.3);
    tree.remove("class/backlight/intel_backlight/actual_brightness");
    EXPECT_DOUBLE_EQ(*Backlight::level(Backlight::devices(tree.root()).front()), 0.1);
}

TEST(Backlight, AFifoInPlaceOfAnAttributeIsUnreadableNotWaitedOn) {
    FakeSysfsTree tree;
    tree.addBacklight("intel_backlight", "raw", 10, 100);
    const std::string fifo = tree.path("class/backlight/intel_backlight/actual_brightness");
    tree.remove("class/backlight/intel_backlight/actual_brightness");
    // Opening a FIFO for reading waits for a writer, so a reader that opened it plainly would hang
    // here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto level = runUnblocked(
        fifo, [&] { return Backlight::level(Backlight::devices(tree.root()).front()); });
    ASSERT_TRUE(level);
    // The FIFO counts as a missing actual level, so the requested brightness gives 0.1, while
    // reading the FIFO directly gives nothing.
    EXPECT_DOUBLE_EQ(*level, 0.1);
    EXPECT_FALSE(runUnblocked(fifo, [&] { return sysfs::readBytes(fifo); }));
}

TEST(Backlight, NoBacklightFolderMeansNoDevice) {
    FakeSysfsTree tree;
    EXPECT_TRUE(Backlight::devices(tree.root()).empty());
    EXPECT_FALSE(Backlight::builtIn(tree.root()));
}

TEST(KeyboardLed, PrefersTheMachinesOwnKeyboardOverAPluggedInOne) {
    FakeSysfsTree tree;
    tree.addKeyboardLed("a::kbd_backlight", 1, 3, true);
    tree.addKeyboardLed("tpacpi::kbd_backlight", 2, 2, false);
    // The capslock LED is not listed, and the two backlights come in name order.
    tree.addKeyboardLed("input3::capslock", 1, 1, false);
    const auto devices = KeyboardLed::devices(tree.root());
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_TRUE(devices[0].usb);
    EXPECT_FALSE(devices[1].usb);
    const auto chosen = KeyboardLed::choose(tree.root());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->name, "tpacpi::kbd_backlight");
    // The built-in LED is chosen over the USB one even though it sorts second; its level is 2 / 2
    // = 1.0.
    EXPECT_DOUBLE_EQ(*KeyboardLed::level(*chosen), 1.0);
}

TEST(KeyboardLed, FallsBackToAPluggedInKeyboardAndSkipsUnreadableOnes) {
    FakeSysfsTree tree;
    tree.addKeyboardLed("laptop::kbd_backlight", 1, 0, false); // no maximum
    // An LED whose maximum is 0 cannot be chosen, so the USB one is taken only as a fallback.
    EXPECT_FALSE(KeyboardLed::choose(tree.root()));
    tree.addKeyboardLed("usb::kbd_backlight", 1, 4, true);
    EXPECT_EQ(KeyboardLed::choose(tree.root())->name, "usb::kbd_backlight");
}

TEST(DrmConnectors, ParsesConnectorNames) {
    EXPECT_EQ(DrmConnectors::typeOf("card0-eDP-1"), "eDP");
    EXPECT_EQ(DrmConnectors::typeOf("card1-HDMI-A-2"), "HDMI-A");
    EXPECT_EQ(DrmConnectors::typeOf("card12-DP-10"), "DP");
    // A name without a card number, a type or a numeric index after the type has no connector
    // type.
    for (const char* name : {"card0", "renderD128", "version", "card0-", "card-DP-1", "cardX-DP-1",
                             "card0-DP-", "card0-DP-x", "card0--1"})
        EXPECT_FALSE(DrmConnectors::typeOf(name)) << name;
    EXPECT_TRUE(DrmConnectors::isBuiltInType("eDP"));
    EXPECT_TRUE(DrmConnectors::isBuiltInType("LVDS"));
    EXPECT_TRUE(DrmConnectors::isBuiltInType("DSI"));
    EXPECT_FALSE(DrmConnectors::isBuiltInType("DP"));
}

class DrmTree : public ::testing::Test {
protected:
    void SetUp() override {
        // The arguments are name, EDID bytes, ddc link, adapters under the connector, status and
        // enabled state. The panel has no ddc link, HDMI-A-1 is disconnected, DP-2 is disabled,
        // and the tree also holds non-connector entries.
        tree.addConnector("card0-eDP-1", FakeEdid{.vendor = 0x0DAE, .name = "Panel"}.bytes(),
                          std::nullopt, {"i2c-3"});
        tree.addConnector("card0-DP-1", FakeEdid{}.bytes(), "i2c-7", {"i2c-7", "i2c-9"});
        tree.addConnector("card0-HDMI-A-1", {}, "i2c-4", {}, "disconnected");
        tree.addConnector("card0-DP-2", FakeEdid{}.bytes(), "i2c-8", {}, "connected", "disabled");
        tree.addConnector("card0-Virtual-1", FakeEdid{}.bytes());
        tree.makeFolder("class/drm/card0");
        tree.write("class/drm/version", "drm 1.1.0\n");
    }
    FakeSysfsTree tree;
};

TEST_F(DrmTree, ListsConnectedMonitorsWithTheirAdapters) {
    const auto connectors = DrmConnectors::connected(tree.root());
    ASSERT_EQ(connectors.size(), 2u);
    // DP-1 comes before eDP-1 in the same natural order that naturalLess gives below.
    const DrmConnector& external = connectors[0];
    EXPECT_EQ(external.name, "card0-DP-1");
    EXPECT_EQ(external.shortName(), "DP-1");
    EXPECT_FALSE(external.builtIn);
    EXPECT_EQ(external.edid, FakeEdid{}.bytes());
    // The ddc link first, its repeat below the connector dropped.
    EXPECT_EQ(external.adapters, (std::vector<std::string>{"i2c-7", "i2c-9"}));
    const DrmConnector& panel = connectors[1];
    EXPECT_EQ(panel.name, "card0-eDP-1");
    EXPECT_EQ(panel.type, "eDP");
    EXPECT_TRUE(panel.builtIn);
    EXPECT_EQ(panel.adapters, (std::vector<std::string>{"i2c-3"}));
}

TEST_F(DrmTree, IgnoresALinkThatNamesNoAdapter) {
    // A ddc link that leaves the devices folder names no adapter, so the adapters found under the
    // connector stay; a name that climbs out of the DRM folder finds no connector.
    tree.link("class/drm/card0-DP-1/ddc", "../../../devices/evil/../../etc");
    EXPECT_EQ(DrmConnectors::connected(tree.root(), "card0-DP-1")->adapters,
              (std::vector<std::string>{"i2c-7", "i2c-9"}));
    EXPECT_FALSE(DrmConnectors::connected(tree.root(), "../card0-DP-1"));
}

TEST_F(DrmTree, GivesEachConnectorOneIdForTheDirectorysLife) {
    DisplayDirectory directory;
    const auto first = directory.onlineDisplays();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[0].id, 0u);
    EXPECT_NE(first[0].id, first[1].id);
    const std::uint32_t dp = first[0].id;

    tree.write("class/drm/card0-DP-1/status", "disconnected\n");
    EXPECT_EQ(directory.onlineDisplays().size(), 1u);
    // While DP-1 is disconnected its id resolves to nothing, but the id is kept for when it
    // returns.
    EXPECT_FALSE(directory.display(dp));
    tree.addConnector("card0-HDMI-A-1", FakeEdid{}.bytes(), "i2c-4");
    tree.write("class/drm/card0-DP-1/status", "connected\n");

    const auto again = directory.onlineDisplays();
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(directory.display(dp)->connector.name, "card0-DP-1");
    // The reconnected DP-1 gets its old id back and still sorts first, HDMI-A-1 now counts as a
    // third display, and an id never handed out resolves to nothing.
    EXPECT_EQ(again[0].id, dp);
    EXPECT_FALSE(directory.display(9999));
}

TEST(SysfsFiles, OrdersNamesNaturally) {
    std::vector<std::string> names{"card0-DP-10", "card1-DP-1", "card0-DP-2", "card0-eDP-1",
                                   "card10-DP-1"};
    // Runs of digits compare as numbers, so DP-2 precedes DP-10 and card1 precedes card10; other
    // characters compare as bytes, so "DP" precedes "eDP".
    std::sort(names.begin(), names.end(), sysfs::naturalLess);
    EXPECT_EQ(names, (std::vector<std::string>{"card0-DP-2", "card0-DP-10", "card0-eDP-1",
                                               "card1-DP-1", "card10-DP-1"}));
}

TEST(SysfsFiles, RefusesNumbersThatAreNotPlainDecimals) {
    FakeSysfsTree tree;
    // Empty text, a sign, trailing letters, hex and a value too large for the result are all
    // refused, a trailing newline is accepted, and a missing file gives nothing.
    for (const char* text : {"", "-1", "12a", "0x10", "99999999999999999999999"}) {
        tree.write("n", text);
        EXPECT_FALSE(sysfs::readNumber(tree.path("n"))) << text;
    }
    tree.write("n", "42\n");
    EXPECT_EQ(sysfs::readNumber(tree.path("n")), 42u);
    EXPECT_FALSE(sysfs::readNumber(tree.path("missing")));
}

} // namespace
} // namespace lumaret

/*
 * Checks how KeyboardBacklight binds one keyboard light in the fake sysfs tree, reads its level as
 * a fraction of the maximum, and falls back to the static lastKnown level when there is nothing to
 * read. Since the binding is held in static state, each test resets it before and after it runs.
 */
#include "App/System/KeyboardBacklight.h"

#include "Platform/Sysfs/FakeSysfsTree.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

class KeyboardBacklightTest : public ::testing::Test {
protected:
    void SetUp() override { KeyboardBacklight::resetForTesting(); }
    void TearDown() override { KeyboardBacklight::resetForTesting(); }
    FakeSysfsTree tree;
};

// Of the two lights, the laptop one is bound. It stands at 1 of 4, so it reads 0.25, and the read
// also stores 0.25 in lastKnown.
TEST_F(KeyboardBacklightTest, BindsTheMachinesOwnKeyboardOnceAndReadsIt) {
    tree.addKeyboardLed("usb::kbd_backlight", 3, 3, true);
    tree.addKeyboardLed("laptop::kbd_backlight", 1, 4, false);
    ASSERT_TRUE(KeyboardBacklight::isAvailable());
    EXPECT_EQ(KeyboardBacklight::api()->keyboard.name, "laptop::kbd_backlight");
    EXPECT_EQ(KeyboardBacklight::read(), (KeyboardBacklight::Reading{0.25, false}));
    EXPECT_EQ(KeyboardBacklight::lastKnown, 0.25);
    // Bound once: a light that shows up later is not seen.
    tree.remove("class/leds/laptop::kbd_backlight");
    tree.addKeyboardLed("other::kbd_backlight", 1, 1, false);
    EXPECT_EQ(KeyboardBacklight::api()->keyboard.name, "laptop::kbd_backlight");
}

// A level of 5 against a maximum of 2 reads as 1.0, not 2.5.
TEST_F(KeyboardBacklightTest, ClampsALevelAboveTheMaximum) {
    tree.addKeyboardLed("laptop::kbd_backlight", 5, 2, false);
    EXPECT_EQ(KeyboardBacklight::read()->level, 1.0);
    EXPECT_EQ(KeyboardBacklight::startLevel(), 1.0);
}

// While the light reads, the start level follows it: 2 / 4 = 0.5. Once the brightness file holds
// text that is not a number, the read fails and the start level falls back to lastKnown.
TEST_F(KeyboardBacklightTest, AnUnreadableLightStartsFromTheLastKnownLevel) {
    tree.addKeyboardLed("laptop::kbd_backlight", 2, 4, false);
    EXPECT_EQ(KeyboardBacklight::startLevel(), 0.5);
    tree.write("devices/platform/laptop/leds/laptop::kbd_backlight/brightness", "busy\n");
    EXPECT_EQ(KeyboardBacklight::read(), std::nullopt);
    KeyboardBacklight::lastKnown = 0.75; // as a keyboard-light step leaves it
    EXPECT_EQ(KeyboardBacklight::startLevel(), 0.75);
}

// With no light bound, the start level is empty until lastKnown is set, and even then it is
// clamped, so 1.3 gives 1.0.
TEST_F(KeyboardBacklightTest, WithoutAKeyboardLightOnlyTheLastKnownLevelRemains) {
    EXPECT_FALSE(KeyboardBacklight::isAvailable());
    EXPECT_EQ(KeyboardBacklight::read(), std::nullopt);
    EXPECT_EQ(KeyboardBacklight::startLevel(), std::nullopt);
    KeyboardBacklight::lastKnown = 1.3;
    EXPECT_EQ(KeyboardBacklight::startLevel(), 1.0);
}

} // namespace
} // namespace lumaret

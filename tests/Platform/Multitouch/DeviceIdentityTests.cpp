/*
 * Checks that touchpadID gives the same nonzero id for one touchpad each time, and a different id
 * when the port path, the serial or the split between fields changes. It also checks that
 * isBuiltInTouchpad takes an explicit integration value first and otherwise decides by the bus
 * type.
 */
#include "Platform/Multitouch/DeviceIdentity.h"

#include <gtest/gtest.h>

#include <linux/input.h>

namespace lumaret::multitouch {
namespace {

// The identity holds a port path, a bus, two numeric ids, an empty serial (uniq) and a name; each
// test below varies one part of it.
const TouchpadIdentity internalPad{"pci-0000:00:15.1-platform-i2c_designware.1",
                                   BUS_I2C,
                                   0x04f3,
                                   0x3140,
                                   "",
                                   "ELAN0001:00 04F3:3140 Touchpad"};

TEST(DeviceIdentity, IdIsStableForTheSameTouchpad) {
    EXPECT_EQ(touchpadID(internalPad), touchpadID(internalPad));
    EXPECT_NE(touchpadID(internalPad), 0u);
}

TEST(DeviceIdentity, IdDiffersByPlaceAndIdentity) {
    TouchpadIdentity otherPort = internalPad;
    otherPort.path = "pci-0000:00:14.0-usb-0:2:1.0";
    TouchpadIdentity otherSerial = internalPad;
    otherSerial.uniq = "A1B2";
    // Fields are separated: moving a character from one field to the next changes the id.
    TouchpadIdentity shifted = internalPad;
    shifted.uniq = "E";
    shifted.name = "LAN0001:00 04F3:3140 Touchpad";
    TouchpadIdentity unshifted = internalPad;
    unshifted.uniq = "";
    unshifted.name = "ELAN0001:00 04F3:3140 Touchpad";
    EXPECT_NE(touchpadID(internalPad), touchpadID(otherPort));
    EXPECT_NE(touchpadID(internalPad), touchpadID(otherSerial));
    EXPECT_NE(touchpadID(shifted), touchpadID(unshifted));
}

TEST(DeviceIdentity, BuiltInFromIntegrationElseFromTheBus) {
    struct Case {
        const char* integration;
        std::uint16_t bus;
        bool builtIn;
    };
    // "internal" and "external" decide whatever the bus. With an empty or unrecognized value, I2C,
    // i8042 and host buses count as built in, and USB and Bluetooth do not.
    const Case cases[] = {
        {"internal", BUS_USB, true}, {"external", BUS_I2C, false}, {"", BUS_I2C, true},
        {"", BUS_I8042, true},       {"", BUS_USB, false},         {"", BUS_BLUETOOTH, false},
        {"unknown", BUS_HOST, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isBuiltInTouchpad(c.integration, c.bus), c.builtIn)
            << c.integration << " bus " << c.bus;
}

} // namespace
} // namespace lumaret::multitouch

#include "Platform/I2C/LinuxI2CAdapters.h"
#include "Platform/Sysfs/FakeSysfsTree.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

TEST(I2CAdapters, AcceptsOnlyKernelAdapterNames) {
    EXPECT_TRUE(I2CAdapters::isAdapterName("i2c-0"));
    EXPECT_TRUE(I2CAdapters::isAdapterName("i2c-123456789"));
    for (const char* name : {"", "i2c-", "i2c-1234567890", "i2c-7/../../sda", "../i2c-7", "i2c-7 ",
                             "i2c--1", "I2C-7", "i2c-x", "spi-1"})
        EXPECT_FALSE(I2CAdapters::isAdapterName(name)) << name;
}

TEST(LinuxI2CAdapters, AnAbsentOrUnusableDeviceDoesNotOpen) {
    FakeSysfsTree folder; // a scratch folder; its environment variable does not matter here
    LinuxI2CAdapters adapters(folder.root());
    EXPECT_EQ(adapters.open("i2c-7", 0x37), nullptr);
    // A plain file is no adapter: the functionality query fails.
    folder.write("i2c-8", "");
    EXPECT_EQ(adapters.open("i2c-8", 0x37), nullptr);
    folder.write("etc", "");
    EXPECT_EQ(adapters.open("../etc", 0x37), nullptr);
    EXPECT_EQ(adapters.open("i2c-8", 0x80), nullptr);
}

} // namespace
} // namespace lumaret

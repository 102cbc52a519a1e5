#include "Platform/I2C/LinuxI2CAdapters.h"
#include "Platform/Log/CapturingLogSink.h"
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

// Without i2c-dev loaded there is no node at all: the log says which module
// to load, once per adapter.
TEST(LinuxI2CAdapters, AMissingNodeNamesTheModuleOnce) {
    FakeSysfsTree folder;
    LinuxI2CAdapters adapters(folder.root());
    ScopedLogCapture log;
    adapters.open("i2c-7", 0x37);
    adapters.open("i2c-7", 0x37);
    const auto messages = log.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("i2c-7 does not exist: load the i2c-dev module"), std::string::npos)
        << messages[0];
}

} // namespace
} // namespace lumaret

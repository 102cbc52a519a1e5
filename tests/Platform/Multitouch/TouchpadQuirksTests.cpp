/*
 * Checks QuirksDatabase, which reads the .quirks files of a folder in version order and then the
 * user's overrides file. For a device description, lookup combines the attributes of every section
 * whose Match lines all fit the device, and a later section wins over an earlier one. A file that
 * fails to parse or cannot be read is skipped whole and leaves an error naming it. A missing
 * folder gives an empty database with no errors.
 */
#include "Platform/Multitouch/TouchpadQuirks.h"

#include <linux/input.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace lumaret::multitouch {
namespace {

namespace fs = std::filesystem;

// A quirks folder and overrides file of the test's own.
class QuirksFolder : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX with a unique name, so each test gets its own folder.
        char pattern[] = "/tmp/lumaret-quirks-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directory(root_ / "share");
    }
    void TearDown() override { fs::remove_all(root_); }
    void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
    fs::path share() const { return root_ / "share"; }
    // The overrides file sits beside the share folder and is written only by the tests that need
    // it.
    fs::path overrides() const { return root_ / "local-overrides.quirks"; }

    fs::path root_;
};

// Describes a PS/2 touchpad (BUS_I8042) with vendor 0x2, product 0x7, a name and a DMI modalias
// for the sections below to match or not.
QuirksDeviceMatch synapticsPad() {
    QuirksDeviceMatch pad;
    pad.name = "SynPS/2 Synaptics TouchPad";
    pad.bus = BUS_I8042;
    pad.vendor = 0x2;
    pad.product = 0x7;
    pad.dmiModalias = "dmi:bvnLENOVO:pvrThinkPadT440s:";
    return pad;
}

TEST_F(QuirksFolder, LaterFilesAndTheUsersOverridesWin) {
    // Version order: 9 comes before 10.
    write(share() / "10-generic.quirks",
          "# generic\n[All PS/2 pads]\nMatchBus=ps2\nMatchUdevType=touchpad\n"
          "AttrSizeHint=100x60\nAttrPalmPressureThreshold=150\nModelSomething=1\n");
    // Sorted as text, "9-early" would come after "10-generic". In version order it comes first, so
    // generic's 100x60 size replaces its 10x10, while its 40x40 resolution stays because nothing
    // later sets one.
    write(share() / "9-early.quirks",
          "[Early]\nMatchName=*Synaptics*\nAttrSizeHint=10x10\nAttrResolutionHint=40x40\n");
    // Only the first section fits the pad: the others need another DMI string, a mouse, or vendor
    // 0x05AC or 0x0003, and the pad's vendor is 0x2.
    write(share() / "50-system.quirks",
          "[This laptop]\nMatchName=*Synaptics TouchPad\nMatchDMIModalias=dmi:*pvrThinkPadT440s:*\n"
          "AttrPalmSizeThreshold=12\n"
          "[Another laptop]\nMatchDMIModalias=dmi:*pvrThinkPadX1:*\nAttrSizeHint=1x1\n"
          "[A mouse]\nMatchUdevType=mouse\nAttrSizeHint=2x2\n"
          "[Other vendor]\nMatchVendor=0x05AC;0x0003\nAttrSizeHint=3x3\n");
    // The README does not end in .quirks, so its size of 5x5 never applies.
    write(share() / "README", "[Not a quirks file]\nMatchBus=ps2\nAttrSizeHint=5x5\n");
    // Vendor 0x0002 is in the list and the product matches, so the overrides' 70x40 is the final
    // size.
    write(overrides(), "[Mine]\nMatchVendor=0x0001;0x0002\nMatchProduct=0x0007\n"
                       "AttrSizeHint=70x40\n");

    const QuirksDatabase database = QuirksDatabase::load(share(), overrides());
    // The unknown Model key in the generic file is accepted without an error.
    EXPECT_TRUE(database.errors().empty());
    TouchpadQuirks expected;
    expected.sizeHintMM = std::pair(70.0, 40.0);
    expected.resolutionHint = std::pair(40.0, 40.0);
    expected.palmSizeThreshold = 12;
    expected.palmPressureThreshold = 150;
    EXPECT_EQ(database.lookup(synapticsPad()), expected);

    QuirksDeviceMatch usbPad = synapticsPad();
    usbPad.bus = BUS_USB;
    usbPad.name = "Some USB pad";
    usbPad.vendor = 0x1234;
    // The USB pad fits no section: generic needs PS/2, and the others need the name, the DMI
    // string or vendor 1 or 2. The result is the default quirks.
    EXPECT_EQ(database.lookup(usbPad), TouchpadQuirks{});
}

TEST_F(QuirksFolder, AMalformedFileIsSkippedWholeAndNamed) {
    write(share() / "10-good.quirks", "[Good]\nMatchBus=ps2\nAttrSizeHint=100x60\n");
    // "huge" is not a width and height, so the whole bad file is refused.
    write(share() / "20-bad.quirks", "[Bad]\nMatchBus=ps2\nAttrSizeHint=huge\n");
    // A section without any Match line is refused too. That gives two errors and leaves one loaded
    // section.
    write(share() / "30-nomatch.quirks", "[Everything]\nAttrSizeHint=1x1\n");
    const QuirksDatabase database = QuirksDatabase::load(share(), overrides());
    EXPECT_EQ(database.errors().size(), 2u);
    EXPECT_EQ(database.sectionCount(), 1u);
    EXPECT_EQ(database.lookup(synapticsPad()).sizeHintMM, std::pair(100.0, 60.0));
}

TEST_F(QuirksFolder, AnUnreadableFileIsSkippedAndNamed) {
    write(share() / "10-good.quirks", "[Good]\nMatchBus=ps2\nAttrSizeHint=100x60\n");
    // A FIFO (never waited on), a folder, and overrides too large to be one.
    ASSERT_EQ(::mkfifo((share() / "20-fifo.quirks").c_str(), 0600), 0);
    // A FIFO, a folder named like a quirks file, and a 5 MiB overrides file each give one error.
    // The order of errors puts the FIFO first and the overrides last.
    std::filesystem::create_directories(share() / "30-folder.quirks");
    write(overrides(), std::string(5 * 1024 * 1024, '#'));
    const QuirksDatabase database = QuirksDatabase::load(share(), overrides());
    ASSERT_EQ(database.errors().size(), 3u);
    EXPECT_NE(database.errors()[0].find("20-fifo.quirks: cannot be read: not a regular file"),
              std::string::npos)
        << database.errors()[0];
    EXPECT_NE(database.errors()[2].find("larger than any quirks file"), std::string::npos);
    // The good file still applies despite the three failures.
    EXPECT_EQ(database.lookup(synapticsPad()).sizeHintMM, std::pair(100.0, 60.0));
}

TEST_F(QuirksFolder, NoFolderGivesNothing) {
    // Neither the folder nor the overrides file exists, and this is not an error.
    const QuirksDatabase database = QuirksDatabase::load(root_ / "absent", root_ / "absent.quirks");
    EXPECT_TRUE(database.errors().empty());
    EXPECT_EQ(database.lookup(synapticsPad()), TouchpadQuirks{});
}

} // namespace
} // namespace lumaret::multitouch

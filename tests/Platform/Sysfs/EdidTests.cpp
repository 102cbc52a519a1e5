/*
 * Builds EDID base blocks with FakeEdid and checks what Edid::parse reads from them, when it
 * refuses a block, and the identifier text Edid::uuid makes.
 */
#include "Platform/Sysfs/Edid.h"
#include "Platform/Sysfs/FakeSysfsTree.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

TEST(Edid, ReadsTheBaseBlock) {
    const FakeEdid edid{.vendor = 0x0610,
                        .product = 0xAE31,
                        .serial = 0x01020304,
                        .week = 12,
                        .year = 2021,
                        .widthCM = 60,
                        .heightCM = 34,
                        .name = "StudioDisplay"};
    const auto info = Edid::parse(edid.bytes());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->vendor, 1552); // the maker's own displays
    EXPECT_EQ(info->product, 0xAE31);
    EXPECT_EQ(info->serial, 0x01020304u);
    EXPECT_EQ(info->week, 12);
    EXPECT_EQ(info->year, 2021);
    // The fake takes centimetres and the parser reports millimetres, so 60 cm is read back as 600.
    EXPECT_EQ(info->widthMM, 600);
    EXPECT_EQ(info->heightMM, 340);
    EXPECT_EQ(info->name, "StudioDisplay");
}

TEST(Edid, RefusesWhatIsNotAnEdid) {
    auto bytes = FakeEdid{}.bytes();
    // 127 bytes is one byte short of a full base block.
    EXPECT_FALSE(Edid::parse(std::span(bytes).first(127)));
    auto badChecksum = bytes;
    badChecksum[127] ^= 1;
    EXPECT_FALSE(Edid::parse(badChecksum));
    auto badHeader = bytes;
    badHeader[0] = 1;
    EXPECT_FALSE(Edid::parse(badHeader));
    // A block with a bad header gives an empty string from uuid rather than an identifier.
    EXPECT_EQ(Edid::uuid(badHeader), "");
    // Extension blocks after the base block are fine.
    bytes.resize(256, 0);
    EXPECT_TRUE(Edid::parse(bytes));
}

TEST(Edid, NameIsOptionalAndKeptPrintable) {
    FakeEdid edid;
    edid.name = "";
    auto bytes = edid.bytes();
    bytes[72 + 3] = 0xFF; // a serial string, not a name
    // The edit above breaks the checksum, so it is recomputed so that all 128 bytes sum to a
    // multiple of 256. For example, if the first 127 bytes sum to 200 mod 256, the last byte
    // becomes 56.
    bytes[127] = 0;
    unsigned sum = 0;
    for (int i = 0; i < 127; ++i)
        sum += bytes[i];
    bytes[127] = static_cast<std::uint8_t>((256 - sum % 256) % 256);
    EXPECT_EQ(Edid::parse(bytes)->name, std::nullopt);
}

TEST(Edid, IdentifierHasTheMatchersLayout) {
    // Here the date reads 1E1C, week 0x1E and year 2018 less 1990 (0x1C), and the size reads 3C22,
    // width then height in centimetres.
    const FakeEdid edid{.vendor = 0x10AC,
                        .product = 0xA04B,
                        .serial = 77,
                        .week = 0x1E,
                        .year = 2018,
                        .widthCM = 0x3C,
                        .heightCM = 0x22};
    // Maker at 0, product low byte first at 4, date at 19, size at 30.
    EXPECT_EQ(Edid::uuid(edid.bytes()), "10AC4BA0-0000-0000-1E1C-0104B53C2278");
}

} // namespace
} // namespace lumaret

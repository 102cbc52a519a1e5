#include "Kit/Display/DDC.h"
#include "Kit/Display/DDCScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace lumaret {
namespace {

using Bytes = std::vector<std::uint8_t>;

// current 50, max 100; its bytes XOR to 0x50.
const Bytes validReply{0x6E, 0x88, 0x02, 0x00, 0x10, 0x00, 0x00, 0x64, 0x00, 0x32, 0xF2};

// Changes one byte and mends the checksum, so only the changed field is wrong.
Bytes withByte(std::size_t index, std::uint8_t value) {
    Bytes reply = validReply;
    reply[10] ^= reply[index] ^ value;
    reply[index] = value;
    return reply;
}

TEST(DDC, GetPacketBytes) {
    EXPECT_EQ(DDC::getPacket(DDC::brightness), (Bytes{0x82, 0x01, 0x10, 0xAC}));
    EXPECT_EQ(DDC::framebufferPacket(DDC::getPacket(0x10)), (Bytes{0x51, 0x82, 0x01, 0x10, 0xAC}));
}

TEST(DDC, SetPacketBytes) {
    EXPECT_EQ(DDC::setPacket(0x10, 50), (Bytes{0x84, 0x03, 0x10, 0x00, 0x32, 0x9A}));
    EXPECT_EQ(DDC::setPacket(0x10, 0x1234), (Bytes{0x84, 0x03, 0x10, 0x12, 0x34, 0x8E}));
    EXPECT_EQ(DDC::framebufferPacket(DDC::setPacket(0x10, 50)),
              (Bytes{0x51, 0x84, 0x03, 0x10, 0x00, 0x32, 0x9A}));
}

TEST(DDC, ConstantsAreTheProtocolValues) {
    EXPECT_EQ(DDC::chipAddress, 0x37);
    EXPECT_EQ(DDC::hostAddress, 0x51);
    EXPECT_EQ(DDC::brightness, 0x10);
    EXPECT_EQ(DDC::maxDetectLimit, 100);
    EXPECT_EQ(DDC::replyLength, 11);
}

TEST(DDC, ValidReplyParses) {
    EXPECT_EQ(DDC::parseReply(validReply), (DDC::Reading{50, 100}));
    // Big-endian both ways, and a current above the maximum is kept as reported.
    EXPECT_EQ(DDC::parseReply(withByte(8, 0x02)), (DDC::Reading{0x0232, 100}));
    EXPECT_EQ(DDC::parseReply(withByte(6, 0x01)), (DDC::Reading{50, 0x0164}));
    // The VCP code and type bytes are not checked.
    EXPECT_TRUE(DDC::parseReply(withByte(4, 0x12)));
    EXPECT_TRUE(DDC::parseReply(withByte(5, 0x01)));
}

TEST(DDC, MalformedRepliesAreRefused) {
    Bytes wrongChecksum = validReply;
    wrongChecksum[10] ^= 0x01;
    const Bytes tooShort(validReply.begin(), validReply.end() - 1);
    // An extra zero byte keeps the XOR at 0x50: only the length refuses it.
    Bytes tooLong = validReply;
    tooLong.push_back(0x00);
    const struct {
        const char* what;
        Bytes reply;
    } cases[] = {
        {"empty", {}},
        {"10 bytes", tooShort},
        {"12 bytes", tooLong},
        {"wrong checksum", wrongChecksum},
        {"unsupported code", withByte(3, 0x01)},
        {"not a VCP reply", withByte(2, 0x03)},
        {"maximum 0", withByte(7, 0x00)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(DDC::parseReply(c.reply)) << c.what;
}

TEST(DDC, EveryTruncationOfAValidReplyIsRefused) {
    for (std::size_t n = 0; n < validReply.size(); ++n)
        EXPECT_FALSE(DDC::parseReply(std::span(validReply).first(n))) << n;
}

TEST(DDCScale, UsableMaximum) {
    EXPECT_EQ(DDCScale::usableMax(0), 1);
    EXPECT_EQ(DDCScale::usableMax(80), 80);
    EXPECT_EQ(DDCScale::usableMax(100), 100);
    EXPECT_EQ(DDCScale::usableMax(255), 100);
    EXPECT_EQ(DDCScale::usableMax(65535), 100);
}

TEST(DDCScale, LevelOfReading) {
    EXPECT_DOUBLE_EQ(DDCScale::level({120, 255}), 1.0);
    EXPECT_DOUBLE_EQ(DDCScale::level({30, 60}), 0.5);
    EXPECT_DOUBLE_EQ(DDCScale::level({0, 100}), 0.0);
    EXPECT_DOUBLE_EQ(DDCScale::level({200, 50}), 1.0);
}

TEST(DDCScale, ValueOfLevel) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double level;
        std::uint16_t max;
        std::uint16_t value;
    } cases[] = {
        {0.5, 100, 50},
        {1.2, 255, 100},
        {-0.1, 80, 0},
        {0.125, 4, 1}, // half away from zero
        {0.5, 0, 1},
        {1.0, 65535, 100},
        {0.0, 100, 0},
        {0.374, 4, 1},
        // Not a number, or infinite either way: dark rather than undefined.
        {std::nan(""), 100, 0},
        {inf, 100, 0},
        {-inf, 100, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DDCScale::value(c.level, c.max), c.value) << c.level << " of " << c.max;
}

} // namespace
} // namespace lumaret

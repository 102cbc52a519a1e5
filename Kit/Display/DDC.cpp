#include "Kit/Display/DDC.h"

#include <initializer_list>

namespace lumaret::DDC {

namespace {

constexpr std::uint8_t getVCPFeature = 0x01;
constexpr std::uint8_t setVCPFeature = 0x03;
constexpr std::uint8_t vcpFeatureReply = 0x02;
constexpr std::uint8_t noError = 0x00;
// 0x6E ^ 0x51: the checksum covers the device's write address and the host
// address, although neither is among the sealed bytes.
constexpr std::uint8_t checksumSeed = 0x3F;
// A display seeds its reply's checksum with 0x50, so all the reply's bytes,
// checksum included, XOR to that.
constexpr std::uint8_t replyChecksum = 0x50;

// Length byte, opcode, arguments, checksum. The opcode is passed explicitly
// rather than derived from the argument count, which matches only by chance.
std::vector<std::uint8_t> seal(std::uint8_t opcode, std::initializer_list<std::uint8_t> arguments) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(arguments.size() + 3);
    bytes.push_back(static_cast<std::uint8_t>(0x80 | (arguments.size() + 1)));
    bytes.push_back(opcode);
    bytes.insert(bytes.end(), arguments);
    std::uint8_t checksum = checksumSeed;
    for (std::uint8_t byte : bytes)
        checksum ^= byte;
    bytes.push_back(checksum);
    return bytes;
}

} // namespace

std::vector<std::uint8_t> getPacket(std::uint8_t vcp) {
    return seal(getVCPFeature, {vcp});
}

std::vector<std::uint8_t> setPacket(std::uint8_t vcp, std::uint16_t value) {
    return seal(setVCPFeature, {vcp, static_cast<std::uint8_t>(value >> 8),
                                static_cast<std::uint8_t>(value & 0xFF)});
}

std::vector<std::uint8_t> framebufferPacket(std::span<const std::uint8_t> message) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(message.size() + 1);
    bytes.push_back(hostAddress);
    bytes.insert(bytes.end(), message.begin(), message.end());
    return bytes;
}

std::optional<Reading> parseReply(std::span<const std::uint8_t> reply) {
    if (reply.size() != static_cast<std::size_t>(replyLength))
        return std::nullopt;
    std::uint8_t sum = 0;
    for (std::uint8_t byte : reply)
        sum ^= byte;
    if (sum != replyChecksum || reply[2] != vcpFeatureReply || reply[3] != noError)
        return std::nullopt;
    const auto max = static_cast<std::uint16_t>(reply[6] << 8 | reply[7]);
    if (max == 0)
        return std::nullopt;
    const auto current = static_cast<std::uint16_t>(reply[8] << 8 | reply[9]);
    return Reading{current, max};
}

} // namespace lumaret::DDC

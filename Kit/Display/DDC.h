#pragma once

// The DDC/CI messages the system sends and the one reply it reads. Pure byte
// work with no I/O and no other dependency, so the reply parser also builds on
// its own for fuzzing.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace lumaret::DDC {

// 7-bit I2C address of a display's DDC/CI device (0x6E to write, 0x6F to read).
inline constexpr std::uint8_t chipAddress = 0x37;
// Source address of a message from the host.
inline constexpr std::uint8_t hostAddress = 0x51;
// VCP code of luminance.
inline constexpr std::uint8_t brightness = 0x10;
// Largest maximum the scale drives a display over.
inline constexpr std::uint16_t maxDetectLimit = 100;
// Length in bytes of a Get VCP Feature reply.
inline constexpr int replyLength = 11;

// The current and maximum value of a VCP code, as the display reported them.
struct Reading {
    std::uint16_t current = 0;
    std::uint16_t max = 0;

    bool operator==(const Reading&) const = default;
};

// Get VCP Feature: 4 bytes, checksum included.
std::vector<std::uint8_t> getPacket(std::uint8_t vcp);
// Set VCP Feature: 6 bytes, the value big-endian, checksum included.
std::vector<std::uint8_t> setPacket(std::uint8_t vcp, std::uint16_t value);
// The message with the host address in front, as written to the device.
std::vector<std::uint8_t> framebufferPacket(std::span<const std::uint8_t> message);
// The reading of a Get VCP Feature reply, or nothing when the reply is not a
// well-formed, error-free reply with a non-zero maximum.
std::optional<Reading> parseReply(std::span<const std::uint8_t> reply);

} // namespace lumaret::DDC

#pragma once

#include <cstdint>
#include <vector>

namespace lumaret::test {

// A Get VCP Feature reply for brightness as a display sends it, checksum included.
inline std::vector<std::uint8_t> brightnessReply(std::uint16_t current, std::uint16_t max) {
    std::vector<std::uint8_t> reply{0x6E,
                                    0x88,
                                    0x02,
                                    0x00,
                                    0x10,
                                    0x00,
                                    static_cast<std::uint8_t>(max >> 8),
                                    static_cast<std::uint8_t>(max & 0xFF),
                                    static_cast<std::uint8_t>(current >> 8),
                                    static_cast<std::uint8_t>(current & 0xFF)};
    std::uint8_t check = 0x50;
    for (const auto byte : reply)
        check ^= byte;
    reply.push_back(check);
    return reply;
}

// The value of a Set VCP Feature message as the port sends it (51 84 03 vcp hi lo chk).
inline int setValue(const std::vector<std::uint8_t>& message) {
    if (message.size() != 7 || message[0] != 0x51 || message[2] != 0x03)
        return -1;
    return message[4] << 8 | message[5];
}

} // namespace lumaret::test

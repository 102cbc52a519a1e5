#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace lumaret {

// What a display says of itself in its EDID base block.
struct EdidInfo {
    std::uint16_t vendor = 0;  // bytes 8-9 big-endian: the packed three-letter maker code
    std::uint16_t product = 0; // bytes 10-11 little-endian
    std::uint32_t serial = 0;  // bytes 12-15 little-endian; 0 when none
    int week = 0;              // week of manufacture (0 none, 255 model year)
    int year = 0;              // calendar year
    int widthMM = 0;           // image size; 0 when unknown
    int heightMM = 0;
    std::optional<std::string> name{}; // the monitor name descriptor

    bool operator==(const EdidInfo&) const = default;
};

class Edid {
public:
    // The base block's facts; nothing when the bytes are not an EDID (short,
    // wrong header or wrong checksum).
    static std::optional<EdidInfo> parse(std::span<const std::uint8_t> bytes);
    // The display's identifier as hexadecimal text in the layout the display
    // matcher reads: maker and product, two blank groups, manufacture date, then
    // version, input and image size ("10AC4BA0-0000-0000-1E1C-0104B53C2278").
    // Empty when the bytes are not an EDID.
    static std::string uuid(std::span<const std::uint8_t> bytes);
};

} // namespace lumaret

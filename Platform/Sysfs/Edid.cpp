/*
 * Decodes the fixed fields of an EDID base block and builds a hexadecimal identifier from it.
 * parse and uuid both first pass the bytes through isEdid, which checks the length, the eight-byte
 * header and the checksum of the first 128 bytes only, so bytes after the base block are never
 * inspected.
 */
#include "Platform/Sysfs/Edid.h"

#include <array>
#include <numeric>

namespace lumaret {

namespace {

constexpr std::size_t blockSize = 128;
constexpr std::array<std::uint8_t, 8> header{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

bool isEdid(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < blockSize || !std::equal(header.begin(), header.end(), bytes.begin()))
        return false;
    // Summed as unsigned so 128 bytes cannot overflow; a valid block totals a multiple of 256.
    const unsigned sum = std::accumulate(bytes.begin(), bytes.begin() + blockSize, 0u);
    return sum % 256 == 0;
}

std::optional<std::string> monitorName(std::span<const std::uint8_t> block) {
    // Visits the four 18-byte descriptors at 54, 72, 90 and 108; the bound of 126 stops before the
    // last two bytes of the block.
    for (std::size_t offset = 54; offset + 18 <= 126; offset += 18) {
        const auto descriptor = block.subspan(offset, 18);
        if (descriptor[0] != 0 || descriptor[1] != 0 || descriptor[3] != 0xFC)
            continue;
        std::string name;
        // The text starts at byte 5 of the descriptor, holds up to 13 characters and ends at the
        // first 0x0A. A name that trims to nothing lets the search go on to the next descriptor.
        for (std::size_t i = 5; i < 18 && descriptor[i] != 0x0A; ++i) {
            // Printable ASCII only: the name ends up in logs and matching.
            if (descriptor[i] >= 0x20 && descriptor[i] < 0x7F)
                name += static_cast<char>(descriptor[i]);
        }
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        if (!name.empty())
            return name;
    }
    return std::nullopt;
}

void appendHex(std::string& out, std::uint8_t byte) {
    constexpr char digits[] = "0123456789ABCDEF";
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
}

} // namespace

std::optional<EdidInfo> Edid::parse(std::span<const std::uint8_t> bytes) {
    if (!isEdid(bytes))
        return std::nullopt;
    EdidInfo info;
    info.vendor = static_cast<std::uint16_t>(bytes[8] << 8 | bytes[9]);
    info.product = static_cast<std::uint16_t>(bytes[10] | bytes[11] << 8);
    info.serial =
        static_cast<std::uint32_t>(bytes[12]) | static_cast<std::uint32_t>(bytes[13]) << 8 |
        static_cast<std::uint32_t>(bytes[14]) << 16 | static_cast<std::uint32_t>(bytes[15]) << 24;
    info.week = bytes[16];
    // Stored as years after 1990: a byte of 28 gives 2018.
    info.year = 1990 + bytes[17];
    // The block holds centimetres: 60 becomes 600 mm.
    info.widthMM = bytes[21] * 10;
    info.heightMM = bytes[22] * 10;
    info.name = monitorName(bytes.first(blockSize));
    return info;
}

std::string Edid::uuid(std::span<const std::uint8_t> bytes) {
    if (!isEdid(bytes))
        return {};
    std::string out;
    for (std::size_t i = 8; i < 12; ++i)
        appendHex(out, bytes[i]);
    // The serial number stays blank, as the system's own identifiers show it.
    out += "-0000-0000-";
    // Week then year byte: week 30 and year byte 28 give "1E1C".
    appendHex(out, bytes[16]);
    appendHex(out, bytes[17]);
    out += '-';
    for (std::size_t i = 18; i < 24; ++i)
        appendHex(out, bytes[i]);
    return out;
}

} // namespace lumaret

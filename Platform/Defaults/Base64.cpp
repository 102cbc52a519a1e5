/*
 * Converts bytes to and from standard padded base64 using the alphabet and a reverse table built
 * at compile time. Encoding packs each three bytes into a 24-bit group and emits four 6-bit
 * symbols, padding a trailing one or two bytes with "==" or "=". Decoding refuses any length not a
 * multiple of four, treats trailing '=' as padding, maps each symbol through the table, and
 * refuses a tail whose leftover low bits are not zero.
 */
#include "Platform/Defaults/Base64.h"

#include <array>

namespace lumaret {

namespace {

constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every byte outside the alphabet, '=' included, maps to -1, which the decoder refuses.
constexpr std::array<int, 256> decodeTable() {
    std::array<int, 256> table{};
    for (auto& entry : table)
        entry = -1;
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
    return table;
}

constexpr auto sextets = decodeTable();

} // namespace

std::string base64Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Four symbols for each started group of three bytes: 4 bytes reserve 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += alphabet[(group >> 6) & 63];
        out += alphabet[group & 63];
    }
    const std::size_t left = bytes.size() - i;
    if (left == 1) {
        // With one byte left, say 0x4D, the group is 0x4D0000, giving symbols 19 and 16, so
        // "TQ==".
        const std::uint32_t group = bytes[i] << 16;
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += "==";
    } else if (left == 2) {
        const std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += alphabet[(group >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    const std::size_t symbols = text.size() - padding;
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < symbols; ++i) {
        const int value = sextets[static_cast<unsigned char>(text[i])];
        if (value < 0)
            return std::nullopt; // includes a '=' anywhere but at the end
        group = (group << 6) | static_cast<std::uint32_t>(value);
        // Every fourth symbol completes 24 bits, emitted as three bytes before the group restarts.
        if (i % 4 == 3) {
            out.push_back(static_cast<std::uint8_t>(group >> 16));
            out.push_back(static_cast<std::uint8_t>(group >> 8));
            out.push_back(static_cast<std::uint8_t>(group));
            group = 0;
        }
    }
    if (padding == 2) {
        // Two pads leave 12 bits whose top 8 are the byte; the low 4 must be zero.
        if ((group & 0xF) != 0)
            return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(group >> 4));
    } else if (padding == 1) {
        if ((group & 0x3) != 0)
            return std::nullopt;
        // One pad leaves 18 bits: the bytes are bits 17..10 and 9..2, and the low 2 must be zero.
        out.push_back(static_cast<std::uint8_t>(group >> 10));
        out.push_back(static_cast<std::uint8_t>(group >> 2));
    }
    return out;
}

} // namespace lumaret

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lumaret {

// Length of the valid UTF-8 sequence that starts at `s[i]`; 0 when the bytes
// there are not valid UTF-8 (overlong forms, surrogates and code points past
// U+10FFFF included).
inline std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) {
        return static_cast<unsigned char>(s[k]);
    };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned code = 0;
    unsigned lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, lowest = 0x10000;
    } else {
        return 0;
    }
    if (i + length > s.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

inline bool isValidUTF8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t length = utf8SequenceLength(s, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// `s` cut to at most `limit` bytes, never inside a character: names that come
// from outside (desktop entries, file names) are kept to a sane size.
inline std::string boundedUTF8(std::string_view s, std::size_t limit) {
    if (s.size() <= limit)
        return std::string(s);
    std::size_t end = 0;
    while (end < limit) {
        const std::size_t length = utf8SequenceLength(s, end);
        const std::size_t step = length == 0 ? 1 : length; // invalid bytes stay as they are
        if (end + step > limit)
            break;
        end += step;
    }
    return std::string(s.substr(0, end));
}

} // namespace lumaret

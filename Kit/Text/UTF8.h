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

// `s` fit to be shown as one line: tabs and line breaks (the line and paragraph
// separators too) become spaces; other control characters, the marks that
// reorder text (right-to-left overrides, isolates) and bytes that are not UTF-8
// become U+FFFD. Names that come from outside (desktop entries) are shown
// through it, and the logger writes every public text through it.
inline std::string displayableText(std::string_view s) {
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t length = utf8SequenceLength(s, i);
        if (length == 0) {
            out += replacement;
            ++i;
            continue;
        }
        const auto byte = [&](std::size_t k) {
            return static_cast<unsigned char>(s[i + k]);
        };
        unsigned code = byte(0);
        if (length == 2)
            code = ((byte(0) & 0x1Fu) << 6) | (byte(1) & 0x3Fu);
        else if (length == 3)
            code = ((byte(0) & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
        const bool lineSpace = code == '\t' || code == '\n' || code == '\r' || code == '\v' ||
                               code == '\f' || code == 0x2028 || code == 0x2029;
        const bool control = length < 4 && (code < 0x20 || (code >= 0x7F && code <= 0x9F));
        const bool reorders = code == 0x061C || code == 0x200E || code == 0x200F ||
                              (code >= 0x202A && code <= 0x202E) ||
                              (code >= 0x2066 && code <= 0x2069);
        if (lineSpace)
            out += ' ';
        else if (length < 4 && (control || reorders))
            out += replacement;
        else
            out.append(s.substr(i, length));
        i += length;
    }
    return out;
}

} // namespace lumaret

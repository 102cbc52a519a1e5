/*
 * Builds one JSON object in a fixed buffer without allocating. Each add() writes a separator, the
 * quoted name and a colon through addName, then the value. Every byte goes through put(), which
 * writes a piece whole or not at all. Once a piece would not fit, put() sets overflowed_ and
 * writes nothing more. No closing brace is written here.
 */
#include "Platform/EventLog/EventLogLine.h"

#include <cstring>

namespace lumaret {

EventLogLine& EventLogLine::add(std::string_view name, std::string_view text) {
    if (addName(name))
        addString(text);
    return *this;
}

EventLogLine& EventLogLine::add(std::string_view name, bool value) {
    if (addName(name))
        put(value ? "true" : "false");
    return *this;
}

bool EventLogLine::addName(std::string_view name) {
    // Any field already written means a comma must come first.
    if (size_ > 1)
        put(",");
    addString(name);
    put(":");
    // After an overflow the value is skipped, since put would refuse it anyway.
    return !overflowed_;
}

void EventLogLine::addString(std::string_view text) {
    // The escapes of the log's JSON writer, so that both kinds of line read alike.
    put("\"");
    for (const char c : text) {
        switch (c) {
        case '"':
            put("\\\"");
            break;
        case '\\':
            put("\\\\");
            break;
        case '\b':
            put("\\b");
            break;
        case '\f':
            put("\\f");
            break;
        case '\n':
            put("\\n");
            break;
        case '\r':
            put("\\r");
            break;
        case '\t':
            put("\\t");
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                constexpr char hex[] = "0123456789abcdef";
                const char escaped[] = {'\\', 'u', '0', '0', hex[(c >> 4) & 0xf], hex[c & 0xf]};
                put({escaped, sizeof escaped});
            } else {
                put({&c, 1});
            }
        }
    }
    put("\"");
}

void EventLogLine::put(std::string_view text) {
    // Written as capacity minus size_, so the sum cannot overflow; once overflowed, even small
    // pieces are refused, so the line never has a gap.
    if (overflowed_ || text.size() > capacity - size_) {
        overflowed_ = true;
        return;
    }
    std::memcpy(buffer_.data() + size_, text.data(), text.size());
    size_ += text.size();
}

} // namespace lumaret

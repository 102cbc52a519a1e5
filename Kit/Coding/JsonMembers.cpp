#include "Kit/Coding/JsonMembers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <deque>

namespace lumaret {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Just past the string that starts at `i`; `escaped` tells whether it holds
// an escape (and needs decoding to be compared).
std::size_t stringEnd(std::string_view text, std::size_t i, bool& escaped) {
    escaped = false;
    for (++i; i < text.size(); ++i) {
        if (text[i] == '\\') {
            escaped = true;
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    return text.size();
}

// An array or object not yet closed. The lists are kept for reuse by the
// next container at the same depth, so that a million small objects cost no
// million allocations.
struct Open {
    bool object = false;
    bool expectingName = false;
    std::vector<std::string_view> names;
};

bool hasRepeats(std::vector<std::string_view>& names) {
    std::sort(names.begin(), names.end());
    return std::adjacent_find(names.begin(), names.end()) != names.end();
}

} // namespace

std::optional<JsonMembersAsWritten> jsonMembersAsWritten(std::string_view text) {
    // The parser takes a byte order mark before the text.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    if (i >= text.size() || text[i] != '{')
        return std::nullopt;

    JsonMembersAsWritten result;
    std::vector<Open> open;
    std::size_t depth = 0;
    // Names with escapes, decoded; a deque keeps views into them valid.
    std::deque<std::string> decoded;
    // The member of the outermost object being read.
    std::string name;
    bool named = false;
    bool awaitingValue = false;
    std::size_t valueStart = 0;
    std::size_t lastEnd = 0; // just past the last token read
    const auto endMember = [&] {
        if (named)
            result.members.emplace_back(std::move(name),
                                        text.substr(valueStart, lastEnd - valueStart));
        named = false;
    };

    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isSpace(c))
            continue;
        if (awaitingValue) {
            valueStart = i;
            awaitingValue = false;
        }
        if (c == '"') {
            bool escaped = false;
            const std::size_t end = stringEnd(text, i, escaped);
            Open& top = open[depth - 1];
            if (top.object && top.expectingName) {
                std::string_view written = text.substr(i + 1, end - i - 2);
                if (escaped) {
                    const nlohmann::json parsed = nlohmann::json::parse(
                        text.substr(i, end - i), nullptr, /*allow_exceptions=*/false);
                    if (!parsed.is_string())
                        return std::nullopt;
                    written = decoded.emplace_back(parsed.get<std::string>());
                }
                top.expectingName = false;
                if (depth == 1) {
                    name = std::string(written);
                    named = true;
                } else {
                    top.names.push_back(written);
                }
            }
            i = end - 1;
            lastEnd = end;
        } else if (c == '{' || c == '[') {
            if (depth == open.size())
                open.emplace_back();
            Open& opened = open[depth++];
            opened.object = c == '{';
            opened.expectingName = opened.object;
            opened.names.clear();
            lastEnd = i + 1;
        } else if (c == '}' || c == ']') {
            if (depth == 0)
                return std::nullopt;
            if (--depth == 0) {
                endMember();
                break;
            }
            lastEnd = i + 1;
            Open& closed = open[depth];
            if (closed.object && !result.repeatedWithin && hasRepeats(closed.names))
                result.repeatedWithin = true;
        } else if (c == ',') {
            Open& top = open[depth - 1];
            top.expectingName = top.object;
            if (depth == 1)
                endMember();
        } else if (c == ':') {
            awaitingValue = depth == 1;
        } else {
            lastEnd = i + 1; // a number, true, false or null
        }
    }
    return result;
}

} // namespace lumaret

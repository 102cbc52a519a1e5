/*
 * Lists the members of a JSON object in the order written by scanning the text by hand. skipSpace,
 * stringEnd and valueEnd step over whitespace, whole strings (escapes included) and whole values,
 * and jsonMembersAsWritten uses them to cut out each name and raw value. Only the names go through
 * nlohmann::json, so their escapes are decoded. Values are views into the caller's text, so that
 * text must outlive the result. The scanner does not check syntax; it relies on the parser having
 * already accepted the text as an object.
 */
#include "Platform/Defaults/JsonMembers.h"

#include <nlohmann/json.hpp>

namespace lumaret {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::size_t skipSpace(std::string_view text, std::size_t i) {
    while (i < text.size() && isSpace(text[i]))
        ++i;
    return i;
}

// Just past the string that starts at `i`.
std::size_t stringEnd(std::string_view text, std::size_t i) {
    // Starts just past the opening quote. A backslash skips the character after it, so in "a\"b"
    // the escaped quote does not end the string.
    for (++i; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    // An unterminated string runs to the end of the text.
    return text.size();
}

// Just past the value that starts at `i`.
std::size_t valueEnd(std::string_view text, std::size_t i) {
    if (i >= text.size())
        return i;
    if (text[i] == '"')
        return stringEnd(text, i);
    if (text[i] == '{' || text[i] == '[') {
        // Both kinds of bracket share one depth count, and strings are skipped whole so brackets
        // inside them are not counted: in {"a":[1]} the depth goes 1, 2, 1, 0, and the result is
        // just past the last brace.
        int depth = 0;
        while (i < text.size()) {
            const char c = text[i];
            if (c == '"') {
                i = stringEnd(text, i);
                continue;
            }
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
                return i + 1;
            ++i;
        }
        return i;
    }
    // A scalar (number, true, false, null) ends at whitespace, a comma or a closing bracket.
    while (i < text.size() && !isSpace(text[i]) && text[i] != ',' && text[i] != '}' &&
           text[i] != ']')
        ++i;
    return i;
}

} // namespace

std::vector<std::pair<std::string, std::string_view>> jsonMembersAsWritten(std::string_view text) {
    std::vector<std::pair<std::string, std::string_view>> members;
    // The parser takes a byte order mark before the text.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::size_t i = skipSpace(text, 0);
    if (i >= text.size() || text[i] != '{')
        return {};
    i = skipSpace(text, i + 1);
    while (i < text.size() && text[i] == '"') {
        const std::size_t nameEnd = stringEnd(text, i);
        // The name is parsed with its quotes, as a JSON string. With exceptions off, a bad name
        // gives a value that is not a string, and the whole result becomes empty.
        const nlohmann::json name = nlohmann::json::parse(text.substr(i, nameEnd - i), nullptr,
                                                          /*allow_exceptions=*/false);
        if (!name.is_string())
            return {};
        i = skipSpace(text, nameEnd);
        if (i >= text.size() || text[i] != ':')
            return {};
        const std::size_t start = skipSpace(text, i + 1);
        const std::size_t end = valueEnd(text, start);
        // Duplicate names stay as separate entries, in order.
        members.emplace_back(name.get<std::string>(), text.substr(start, end - start));
        i = skipSpace(text, end);
        // The loop ends at the closing brace, because that is not a quote.
        if (i < text.size() && text[i] == ',')
            i = skipSpace(text, i + 1);
    }
    return members;
}

} // namespace lumaret

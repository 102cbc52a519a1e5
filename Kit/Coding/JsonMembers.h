#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumaret {

// What the JSON parser's reading of an object's text leaves out: the parser
// keeps the last of a name written twice, and rewrites values in its own form.
struct JsonMembersAsWritten {
    // The object's members in the order written, each name decoded and each
    // value as its text, duplicates included.
    std::vector<std::pair<std::string, std::string_view>> members;
    // Some object inside one of the values has a name written more than once.
    bool repeatedWithin = false;
};

// One pass over `text`, in time linear in its length whatever its shape. Only
// for text the JSON parser accepts; nothing when it is not an object.
std::optional<JsonMembersAsWritten> jsonMembersAsWritten(std::string_view text);

} // namespace lumaret

#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumaret {

// The members of the JSON object `text` in the order written, each name
// decoded and each value as its text in the file, duplicates included. Only
// for text the JSON parser accepted as an object; otherwise nothing.
std::vector<std::pair<std::string, std::string_view>> jsonMembersAsWritten(std::string_view text);

} // namespace lumaret

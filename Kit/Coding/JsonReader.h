#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace lumaret {

// Stored records nest four levels at most; anything this deep is not ours.
inline constexpr int maxStoredJsonDepth = 64;

// Parses stored JSON text. Nothing when the text is not JSON or nests deeper than
// maxStoredJsonDepth (checked before parsing, so hostile nesting never reaches the
// recursive parts of the JSON library). A number too large for a double is read
// as null, so that only the member holding it falls back to its default instead
// of the whole text becoming unreadable. Duplicate member names: the last wins.
std::optional<nlohmann::json> parseStoredJson(std::string_view text);

} // namespace lumaret

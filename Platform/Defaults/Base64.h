#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumaret {

// Standard base64 (RFC 4648 alphabet, with '=' padding), as data is kept in the
// defaults file.
std::string base64Encode(std::span<const std::uint8_t> bytes);
// Nothing when `text` is not canonical padded base64 (wrong length, a foreign
// character, misplaced padding, stray bits in the last character).
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);

} // namespace lumaret

#pragma once

// Small readers of sysfs attributes. Every failure is an empty answer.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumaret::sysfs {

// The file's bytes, at most `limit` of them; nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> readBytes(const std::string& path,
                                                   std::size_t limit = 64 * 1024);
// The file's text without trailing white space.
std::optional<std::string> readText(const std::string& path);
// A non-negative decimal number on the file's first line.
std::optional<std::uint64_t> readNumber(const std::string& path);
// The names in a folder, sorted, without "." and ".."; empty when unreadable.
std::vector<std::string> entries(const std::string& folder);
// The last path component of a symbolic link's target; nothing for a non-link.
std::optional<std::string> linkName(const std::string& path);
// The canonical path with every link resolved; nothing when it does not exist.
std::optional<std::string> resolvedPath(const std::string& path);
// Orders names as people read numbers in them: "card0-DP-2" before "card0-DP-10".
bool naturalLess(std::string_view a, std::string_view b);

} // namespace lumaret::sysfs

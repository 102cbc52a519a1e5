#pragma once

#include <cstdint>
#include <string_view>

namespace lumaret::multitouch {

// What identifies a touchpad across restarts and reboots: where it is attached
// (udev's ID_PATH) and what it is.
struct TouchpadIdentity {
    std::string_view path;
    std::uint16_t bus = 0;
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    std::string_view uniq;
    std::string_view name;
};

// The touchpad's 64-bit id: stable for the same identity and never 0, which
// callers read as "no device".
std::uint64_t touchpadID(const TouchpadIdentity& identity);

// Built-in when udev says the touchpad is internal; without that word, by the
// bus it hangs on (the laptop's own buses are internal).
bool isBuiltInTouchpad(std::string_view integration, std::uint16_t bus);

} // namespace lumaret::multitouch

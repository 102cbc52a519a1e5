#pragma once

#include <optional>
#include <string_view>

namespace lumaret {

// The scale of an X screen as the desktop gives it to X clients: the Xft.dpi
// resource of the resource manager string (the root's RESOURCE_MANAGER, which
// the desktop's settings daemon or xrdb sets), in 96ths of an inch, as the
// toolkit's own X platform reads it.
struct XftScale {
    XftScale() = delete;

    // A stray value must not make a picture of gigabytes.
    static constexpr int largest = 8;

    // The last Xft.dpi of `resources`; nothing when there is none, or it is
    // not a positive number.
    static std::optional<double> dpi(std::string_view resources);
    // Device pixels to a point: dpi / 96 to the nearest whole (a half up),
    // 1 to `largest`; 1 without a usable Xft.dpi.
    static int of(std::string_view resources);
};

} // namespace lumaret

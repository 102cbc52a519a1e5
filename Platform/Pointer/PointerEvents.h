#pragma once

#include <cstdint>

namespace lumaret {

// A pointer position in the display server's global coordinates (origin at the
// top left of the whole desktop, y downwards).
struct PointerPoint {
    double x = 0;
    double y = 0;
    bool operator==(const PointerPoint&) const = default;
};

// The pointer events an event tap hears about, numbered as the event tap's
// rules count them; the last two are the tap's own notices that it was switched
// off behind its back.
enum class PointerEventType : std::uint32_t {
    leftMouseDown = 1,
    leftMouseUp = 2,
    rightMouseDown = 3,
    rightMouseUp = 4,
    mouseMoved = 5,
    leftMouseDragged = 6,
    rightMouseDragged = 7,
    scrollWheel = 22,
    otherMouseDown = 25,
    otherMouseUp = 26,
    otherMouseDragged = 27,
    tapDisabledByTimeout = 0xFFFFFFFE,
    tapDisabledByUserInput = 0xFFFFFFFF
};

} // namespace lumaret

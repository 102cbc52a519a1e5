/*
 * Maps X11 core pointer events to the tap's event types: presses and releases by button number,
 * motion by the button bits of its state mask.
 */
#include "Platform/Pointer/X11EventMapping.h"

namespace lumaret {

namespace {

// The core protocol's button numbers and state bits.
constexpr unsigned leftButton = 1;
constexpr unsigned rightButton = 3;
constexpr unsigned firstWheelButton = 4;
constexpr unsigned lastWheelButton = 7;
// Bits 8 to 10 of an event's state mask are buttons 1 to 3; motion checks them below, not the
// event's button.
constexpr unsigned button1Mask = 1U << 8;
constexpr unsigned button2Mask = 1U << 9;
constexpr unsigned button3Mask = 1U << 10;

// Buttons 4 to 7 inclusive: 5 counts as wheel, 8 falls through to otherMouseDown or otherMouseUp.
bool isWheel(unsigned button) {
    return button >= firstWheelButton && button <= lastWheelButton;
}

} // namespace

std::optional<PointerEventType> pointerEventType(X11PointerEvent event, unsigned button,
                                                 unsigned state) {
    switch (event) {
    case X11PointerEvent::buttonPress:
        if (button == leftButton)
            return PointerEventType::leftMouseDown;
        if (button == rightButton)
            return PointerEventType::rightMouseDown;
        if (isWheel(button))
            return PointerEventType::scrollWheel;
        return PointerEventType::otherMouseDown;
    case X11PointerEvent::buttonRelease:
        if (button == leftButton)
            return PointerEventType::leftMouseUp;
        if (button == rightButton)
            return PointerEventType::rightMouseUp;
        // A wheel step comes as a press and a release; only the press becomes scrollWheel, so each
        // step gives one event.
        if (isWheel(button))
            return std::nullopt;
        return PointerEventType::otherMouseUp;
    case X11PointerEvent::motion:
        // With several buttons down the left one names the drag, as it does
        // for the click gate.
        if ((state & button1Mask) != 0)
            return PointerEventType::leftMouseDragged;
        // Right goes before button 2: with buttons 2 and 3 down (bits 9 and 10), the drag is
        // rightMouseDragged.
        if ((state & button3Mask) != 0)
            return PointerEventType::rightMouseDragged;
        if ((state & button2Mask) != 0)
            return PointerEventType::otherMouseDragged;
        return PointerEventType::mouseMoved;
    }
    // Reached only for an event value outside the three enumerators.
    return std::nullopt;
}

} // namespace lumaret

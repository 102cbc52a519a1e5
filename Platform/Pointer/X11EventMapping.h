#pragma once

#include "Platform/Pointer/PointerEvents.h"

#include <optional>

namespace lumaret {

// The X11 core pointer events a grab delivers.
enum class X11PointerEvent { buttonPress, buttonRelease, motion };

// The tap's event type of an X11 pointer event: `button` is the event's button
// (presses and releases), `state` its key-and-button mask (motion). Nothing for
// the releases of wheel buttons, which are not events of their own elsewhere.
std::optional<PointerEventType> pointerEventType(X11PointerEvent event, unsigned button,
                                                 unsigned state);

} // namespace lumaret

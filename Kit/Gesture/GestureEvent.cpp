/*
 * Queues recognised events and renders them as text for logs and tests: toString(Kind) gives the
 * case name, and toString(event) adds the payload that its case carries.
 */
#include "Kit/Gesture/GestureEvent.h"

#include <charconv>
#include <limits>

namespace lumaret {

void GestureEvent::enqueue(std::span<const GestureEvent> events, std::vector<GestureEvent>& queue) {
    for (const GestureEvent& event : events) {
        // Only a slideMoved whose queue's back is a slideMoved of the same edge gets folded; any
        // other event, including a move of another edge, starts a new entry.
        if (event.kind == Kind::slideMoved && !queue.empty()) {
            GestureEvent& last = queue.back();
            if (last.kind == Kind::slideMoved && last.edge == event.edge) {
                last.delta += event.delta;
                constexpr std::uint32_t most = std::numeric_limits<std::uint32_t>::max();
                // The move count saturates rather than wrapping: with last.moves at 4294967290 and
                // event.moves at 10, the check 10 > 5 sets it to the maximum.
                last.moves = event.moves > most - last.moves ? most : last.moves + event.moves;
                continue;
            }
        }
        queue.push_back(event);
    }
}

std::string_view toString(GestureEvent::Kind kind) {
    using Kind = GestureEvent::Kind;
    switch (kind) {
    case Kind::zoneTouchDown:
        return "zoneTouchDown";
    case Kind::slideBegan:
        return "slideBegan";
    case Kind::slideMoved:
        return "slideMoved";
    case Kind::slideEnded:
        return "slideEnded";
    case Kind::cornerDoubleTap:
        return "cornerDoubleTap";
    case Kind::cornerTapArmed:
        return "cornerTapArmed";
    case Kind::slideRefused:
        return "slideRefused";
    case Kind::cornerTapDisarmed:
        return "cornerTapDisarmed";
    }
    return {};
}

std::string toString(const GestureEvent& event) {
    using Kind = GestureEvent::Kind;
    std::string text(toString(event.kind));
    switch (event.kind) {
    case Kind::zoneTouchDown:
    case Kind::cornerDoubleTap:
    case Kind::cornerTapArmed:
        // A zoneTouchDown for an edge-only zone has no corner and prints as the bare case name.
        if (event.corner) {
            text += '(';
            text += toString(*event.corner);
            text += ')';
        }
        break;
    case Kind::slideMoved: {
        // Shortest round-trip form, independent of the process locale.
        char number[32];
        // Thirty-two characters hold any double's shortest form, and to_chars writes no
        // terminator, so the text is appended up to result.ptr.
        const auto result = std::to_chars(number, number + sizeof number, event.delta);
        text += '(';
        text += toString(event.edge);
        text += ", ";
        text.append(number, result.ptr);
        text += ')';
        break;
    }
    case Kind::slideBegan:
    case Kind::slideEnded:
    case Kind::slideRefused:
        text += '(';
        text += toString(event.edge);
        text += ')';
        break;
    case Kind::cornerTapDisarmed:
        break;
    }
    return text;
}

} // namespace lumaret

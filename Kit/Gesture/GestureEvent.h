#pragma once

#include "Kit/Gesture/Actions.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumaret {

// What recognition reports. One value per case; only the fields of its case
// carry meaning, and equality looks at nothing else.
struct GestureEvent {
    enum class Kind : std::uint8_t {
        // A single new finger landed in a live zone: a corner square (`corner`)
        // or only an edge band (no corner).
        zoneTouchDown,
        slideBegan,
        // The sliding finger moved by `delta` along `edge`.
        slideMoved,
        // The slide ended: the finger lifted or the engine was reset.
        slideEnded,
        // The second tap of a double tap in `corner` lifted.
        cornerDoubleTap,
        // A finger landed in `corner` soon enough after a first tap there: if it
        // stays a tap it completes a double tap.
        cornerTapArmed,
        // A slide along `edge` would have started but the edge is blocked.
        slideRefused,
        // The armed corner touch turned into something else.
        cornerTapDisarmed,
    };

    Kind kind = Kind::cornerTapDisarmed;
    // The edge of slideBegan, slideMoved, slideEnded and slideRefused.
    Edge edge = Edge::left;
    // The corner of zoneTouchDown (absent for an edge-only zone), cornerDoubleTap
    // and cornerTapArmed.
    std::optional<Corner> corner;
    // A signed fraction of the pad along the edge: a change of y for left and
    // right (positive towards the back), of x for bottom and top (positive to
    // the right).
    double delta = 0;
    // How many recognised moves a slideMoved carries: more than one once a
    // lagging consumer's queue folded them. The hand-off's bookkeeping, not
    // part of the payload: equality and the text leave it out.
    std::uint32_t moves = 1;

    static constexpr GestureEvent zoneTouchDown(std::optional<Corner> corner) {
        return {Kind::zoneTouchDown, Edge::left, corner, 0};
    }
    static constexpr GestureEvent slideBegan(Edge edge) {
        return {Kind::slideBegan, edge, std::nullopt, 0};
    }
    static constexpr GestureEvent slideMoved(Edge edge, double delta) {
        return {Kind::slideMoved, edge, std::nullopt, delta};
    }
    static constexpr GestureEvent slideEnded(Edge edge) {
        return {Kind::slideEnded, edge, std::nullopt, 0};
    }
    static constexpr GestureEvent cornerDoubleTap(Corner corner) {
        return {Kind::cornerDoubleTap, Edge::left, corner, 0};
    }
    static constexpr GestureEvent cornerTapArmed(Corner corner) {
        return {Kind::cornerTapArmed, Edge::left, corner, 0};
    }
    static constexpr GestureEvent slideRefused(Edge edge) {
        return {Kind::slideRefused, edge, std::nullopt, 0};
    }
    static constexpr GestureEvent cornerTapDisarmed() {
        return {Kind::cornerTapDisarmed, Edge::left, std::nullopt, 0};
    }

    // Appends `events` to `queue`; a move right after a move of the same edge at
    // the queue's end is folded into it, so a lagging consumer sees one move
    // with the summed delta and the sum of the moves it carries.
    static void enqueue(std::span<const GestureEvent> events, std::vector<GestureEvent>& queue);

    // The case and its payload; deltas compare exactly.
    constexpr bool operator==(const GestureEvent& other) const {
        if (kind != other.kind)
            return false;
        switch (kind) {
        case Kind::zoneTouchDown:
        case Kind::cornerDoubleTap:
        case Kind::cornerTapArmed:
            return corner == other.corner;
        case Kind::slideMoved:
            return edge == other.edge && delta == other.delta;
        case Kind::slideBegan:
        case Kind::slideEnded:
        case Kind::slideRefused:
            return edge == other.edge;
        case Kind::cornerTapDisarmed:
            return true;
        }
        return false;
    }
};

std::string_view toString(GestureEvent::Kind kind);
// "slideMoved(left, 0.0307)", "zoneTouchDown(topRight)", "zoneTouchDown", ...
std::string toString(const GestureEvent& event);

} // namespace lumaret

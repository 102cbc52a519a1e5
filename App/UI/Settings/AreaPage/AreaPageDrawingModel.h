#pragma once

#include "App/UI/Settings/Art/ArtPath.h"
#include "Kit/Drawing/PadLayout.h"
#include "Kit/Gesture/ActionLayout.h"
#include "Kit/Gesture/EdgeSpan.h"

#include <array>
#include <map>
#include <optional>

namespace lumaret {

// What the active-area drawing paints for one edge, in glass millimetres: the
// faint band always, and for an edge with an action the span in its colour.
struct AreaSpanLook {
    Edge edge = Edge::left;
    Rect band;
    bool assigned = false;
    // The part of the band where a slide may start; only for an assigned edge.
    std::optional<Rect> span;
    // From the outer edge of the glass inward, through the middle of the span.
    ArtAxis axis;
    // Opacity of the span's colour at the glass edge; it falls to 0.35 of this inward.
    double fillStrength = 0;
    double strokeOpacity = 0;

    static constexpr double bandOpacity = 0.1;
    static constexpr double fadeTo = 0.35;
    static constexpr double cornerRadius = 3;

    // The four edges in the order left, right, bottom, top. An edge without a
    // stored span is whole; a span stored for an edge without an action is not drawn.
    static std::array<AreaSpanLook, 4> make(const ActionLayout& layout, EdgeWidth edgeWidth,
                                            const std::map<Edge, EdgeSpan>& spans,
                                            std::optional<Edge> hover);

    bool operator==(const AreaSpanLook&) const = default;
};

} // namespace lumaret

/*
 * Builds one AreaSpanLook per edge from the pad layout for the chosen edge width. Every edge gets
 * its band, and only an edge with an action gets a span rectangle, a gradient axis and fill and
 * stroke strengths, which are brighter for the hovered edge.
 */
#include "App/UI/Settings/AreaPage/AreaPageDrawingModel.h"

#include "App/UI/Settings/PadView/PadViewGeometry.h"

namespace lumaret {

namespace {

// Hovered spans fill at 0.85 with a full stroke; others fill at 0.65 with a 0.8 stroke.
constexpr double hoveredStrength = 0.85;
constexpr double plainStrength = 0.65;
constexpr double hoveredStroke = 1.0;
constexpr double plainStroke = 0.8;

} // namespace

std::array<AreaSpanLook, 4> AreaSpanLook::make(const ActionLayout& layout, EdgeWidth edgeWidth,
                                               const std::map<Edge, EdgeSpan>& spans,
                                               std::optional<Edge> hover) {
    const PadLayout padLayout = PadViewGeometry::layout(edgeWidth);
    std::array<AreaSpanLook, 4> looks;
    for (Edge edge : allCases<Edge>()) {
        // Looks are indexed by the Edge's value, so Edge's values must lie in 0...3.
        AreaSpanLook& look = looks[static_cast<std::size_t>(edge)];
        look.edge = edge;
        look.band = padLayout.band(edge);
        look.assigned = PadViewGeometry::hasAction(layout.edges, edge);
        if (!look.assigned)
            continue;
        const auto stored = spans.find(edge);
        // A missing span entry means the whole edge, matching AreaPageRules::span.
        const EdgeSpan span = stored == spans.end() ? EdgeSpan::whole() : stored->second;
        look.span = padLayout.spanRect(edge, span);
        look.axis = edgeAxis(edge, *look.span, padLayout.model.glass);
        // With no hover, the empty optional equals no edge, so every span uses the plain
        // strengths.
        const bool hovered = hover == edge;
        look.fillStrength = hovered ? hoveredStrength : plainStrength;
        look.strokeOpacity = hovered ? hoveredStroke : plainStroke;
    }
    return looks;
}

} // namespace lumaret

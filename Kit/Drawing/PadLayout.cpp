/*
 * Lays out the trackpad drawing's rails, bands, footprints, span rectangles and corner pucks in
 * glass millimetres, and hit-tests a glass point against edges or corners. rail gives each edge's
 * segment, which railOutline widens and footprint extends along the edge. band gives the sensitive
 * depth across the edge, which footprint and spanRect reuse across it. alongEdge maps span
 * fractions onto the sensor between the glass's margins.
 */
#include "Kit/Drawing/PadLayout.h"

#include "Kit/Drawing/PadShapes.h"

#include <cmath>
#include <limits>

namespace lumaret {

namespace {

// How far a footprint reaches beyond each of the rail's end caps.
constexpr double footprintOverhang = 2;

} // namespace

PadLayout::PadLayout(EdgeWidth edgeWidth, double thickness, double inset, double side)
    : edgeWidth(edgeWidth), thickness(thickness), inset(inset), side(side) {}

PadLayout::Rail PadLayout::rail(Edge edge) const {
    const double w = model.glass.width;
    const double h = model.glass.height;
    const double r = thickness / 2;
    // c is the distance from the glass edge to the rail's centre line; with thickness 13, inset 6
    // and side 0.56 the left rail runs at x = 12.5 from y 28.456 to 71.344 on the default glass.
    const double c = inset + r;
    if (slidesVertically(edge)) {
        const double g = (1 - side) * h / 2;
        const double x = edge == Edge::left ? c : w - c;
        return {{x, g + r}, {x, h - g - r}, r};
    }
    // m is the half-length between cap centres; on the default glass 0.56 * 160.1 / 2 - 6.5 =
    // 38.328, so caps included the rail spans 0.56 of the width.
    const double m = railEnd * w / 2 - r;
    const double y = edge == Edge::bottom ? h - c : c;
    return {{w / 2 - m, y}, {w / 2 + m, y}, r};
}

std::vector<Point> PadLayout::railOutline(Edge edge, double grow, int n) const {
    const Rail r = rail(edge);
    return PadShapes::capsule(r.a, r.b, r.r + grow, n);
}

Rect PadLayout::band(Edge edge) const {
    const double w = model.glass.width;
    const double h = model.glass.height;
    const Point margin = model.sensorOrigin();
    // Each band starts at the glass edge and reaches the sensor margin plus that edge's depth, so
    // it covers the margin as well.
    const BandDepths depths = bandsMM(edgeWidth);
    switch (edge) {
    case Edge::left:
        return {0, 0, margin.x + depths.side, h};
    case Edge::right:
        return {w - margin.x - depths.side, 0, margin.x + depths.side, h};
    case Edge::bottom:
        return {0, h - margin.y - depths.bottom, w, margin.y + depths.bottom};
    case Edge::top:
        return {0, 0, w, margin.y + depths.top};
    }
    return {};
}

Rect PadLayout::footprint(Edge edge) const {
    const Rail r = rail(edge);
    const double reach = r.r + footprintOverhang;
    const Rect b = band(edge);
    if (slidesVertically(edge))
        return {b.x, r.a.y - reach, b.width, r.b.y - r.a.y + 2 * reach};
    return {r.a.x - reach, b.y, r.b.x - r.a.x + 2 * reach, b.height};
}

// A fraction along the edge as a glass coordinate along it. The ends of the span
// reach the glass's ends, so a whole span covers the margins too.
double PadLayout::alongEdge(Edge edge, double t) const {
    const bool vertical = slidesVertically(edge);
    if (t <= 0)
        return 0;
    if (t >= 1)
        return vertical ? model.glass.height : model.glass.width;
    const Point margin = model.sensorOrigin();
    // Between the ends the fraction runs along the sensor: t = 0.5 on the bottom edge of the
    // default model gives 0.5 * 157.8 + 1.15 = 80.05.
    return vertical ? t * model.sensor.height + margin.y : t * model.sensor.width + margin.x;
}

Rect PadLayout::spanRect(Edge edge, const EdgeSpan& span) const {
    const double s = alongEdge(edge, span.start);
    const double e = alongEdge(edge, span.end);
    const Rect b = band(edge);
    // Side edges measure the span along y and keep the band's x extent; top and bottom edges do
    // the reverse.
    if (slidesVertically(edge))
        return {b.x, s, b.width, e - s};
    return {s, b.y, e - s, b.height};
}

Point PadLayout::cornerCenter(Corner corner) const {
    const double w = model.glass.width;
    const double h = model.glass.height;
    switch (corner) {
    case Corner::topLeft:
        return {cornerInsetX, cornerInsetY};
    case Corner::topRight:
        return {w - cornerInsetX, cornerInsetY};
    case Corner::bottomLeft:
        return {cornerInsetX, h - cornerInsetY};
    case Corner::bottomRight:
        return {w - cornerInsetX, h - cornerInsetY};
    }
    return {};
}

std::optional<PadRegion> PadLayout::hitTest(Point p, PadHitMode mode) const {
    const double w = model.glass.width;
    const double h = model.glass.height;
    // Written so that a coordinate that is not a number fails it.
    if (!(p.x >= -outsideSlop && p.x <= w + outsideSlop && p.y >= -outsideSlop &&
          p.y <= h + outsideSlop))
        return std::nullopt;

    // Each edge's inward distance must be within zone(), and the strict less-than keeps the first
    // of equal distances in allCases order.
    if (mode == PadHitMode::edges) {
        // Negative just outside the glass, so such a point wins the edge it is past.
        const auto distanceTo = [&](Edge edge) {
            switch (edge) {
            case Edge::left:
                return p.x;
            case Edge::right:
                return w - p.x;
            case Edge::bottom:
                return h - p.y;
            case Edge::top:
                return p.y;
            }
            return std::numeric_limits<double>::infinity();
        };
        std::optional<Edge> best;
        double bestDistance = std::numeric_limits<double>::infinity();
        // For (3, 50) on the default glass the distances are left 3, right 157.1, bottom 49.8 and
        // top 50, so only the left edge qualifies.
        for (Edge edge : allCases<Edge>()) {
            const double d = distanceTo(edge);
            if (d <= zone() && d < bestDistance) {
                best = edge;
                bestDistance = d;
            }
        }
        // A point beyond every zone, such as the glass centre, gives nothing.
        return best ? std::optional(PadRegion::edge(*best)) : std::nullopt;
    }

    std::optional<Corner> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (Corner corner : allCases<Corner>()) {
        const Point c = cornerCenter(corner);
        // Euclidean distance to each puck centre: on the default glass (20, 12.5) is 7.5 from the
        // top-left centre and hits it, while (25, 12.5) at 12.5 hits nothing.
        const double d = std::hypot(p.x - c.x, p.y - c.y);
        if (d <= cornerHit && d < bestDistance) {
            best = corner;
            bestDistance = d;
        }
    }
    return best ? std::optional(PadRegion::corner(*best)) : std::nullopt;
}

} // namespace lumaret

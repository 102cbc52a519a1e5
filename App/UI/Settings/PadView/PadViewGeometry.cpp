/*
 * Maps live finger positions from sensor fractions to glass millimetres and tests them against the
 * layout's edge bands. Only edges whose slide action is not none count. railClamp and spotRect
 * then place a finger's lit spot on a rail and in view coordinates.
 */
#include "App/UI/Settings/PadView/PadViewGeometry.h"

#include <algorithm>

namespace lumaret {

PadLayout PadViewGeometry::layout(EdgeWidth edgeWidth) {
    return PadLayout(edgeWidth, PadLayout::railThickness, PadLayout::railInset,
                     PadLayout::railSide);
}

Point PadViewGeometry::millimetres(QPointF point, const PadModel& model) {
    const Size glass = model.glass;
    const Size sensor = model.sensor;
    // Each fraction scales by the sensor size and shifts by half the glass margin. With a 100 mm
    // glass and an 80 mm sensor, x = 0.5 gives 0.5 * 80 + 10 = 50.
    return {point.x() * sensor.width + (glass.width - sensor.width) / 2,
            point.y() * sensor.height + (glass.height - sensor.height) / 2};
}

bool PadViewGeometry::holds(const Rect& band, Point p) {
    return p.x >= band.minX() && p.x < band.maxX() && p.y >= band.minY() && p.y < band.maxY();
}

bool PadViewGeometry::hasAction(const std::map<Edge, SlideAction>& edges, Edge edge) {
    const auto it = edges.find(edge);
    return it != edges.end() && it->second != SlideAction::none;
}

EdgeSet PadViewGeometry::touchedEdges(std::span<const QPointF> points, const PadLayout& layout,
                                      const std::map<Edge, SlideAction>& edges) {
    EdgeSet touched;
    for (const QPointF& point : points) {
        const Point mm = millimetres(point, layout.model);
        for (Edge edge : allCases<Edge>())
            if (hasAction(edges, edge) && holds(layout.band(edge), mm))
                touched.insert(edge);
    }
    return touched;
}

std::optional<Edge> PadViewGeometry::spotEdge(Point mm, const PadLayout& layout,
                                              const std::map<Edge, SlideAction>& edges) {
    // Edges are tried in allCases order and the first match wins, so a point in two overlapping
    // bands reports one edge; touchedEdges collects them all.
    for (Edge edge : allCases<Edge>())
        if (hasAction(edges, edge) && holds(layout.band(edge), mm))
            return edge;
    return std::nullopt;
}

Point PadViewGeometry::railClamp(const PadLayout::Rail& rail, Edge edge, Point mm) {
    // Vertically sliding edges keep the rail's x and hold y between a and b; the others keep y and
    // hold x. a is taken as the low end.
    if (slidesVertically(edge))
        return {rail.a.x, std::min(rail.b.y, std::max(mm.y, rail.a.y))};
    return {std::min(rail.b.x, std::max(mm.x, rail.a.x)), rail.a.y};
}

QRectF PadViewGeometry::spotRect(const PadCamera& camera, Point mm, double radius) {
    // The four axis points are projected one by one, so each side follows the camera at that spot.
    const double left = camera.point({mm.x - radius, mm.y}).x;
    const double right = camera.point({mm.x + radius, mm.y}).x;
    const double top = camera.point({mm.x, mm.y - radius}).y;
    const double bottom = camera.point({mm.x, mm.y + radius}).y;
    return QRectF(left, top, right - left, bottom - top);
}

} // namespace lumaret

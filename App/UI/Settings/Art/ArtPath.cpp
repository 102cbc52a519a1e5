/*
 * Builds the two forms of a projected outline and the gradient axes the drawings use. The ArtPath
 * constructor builds the painter path from the point polygons. bounds scans the points, and
 * edgeAxis picks a gradient's two ends for a rectangle pressed against one edge.
 */
#include "App/UI/Settings/Art/ArtPath.h"

#include <algorithm>

namespace lumaret {

ArtPath::ArtPath(PolyPath points, bool closed)
    : points(std::move(points)), closed(closed), path(painterPath(this->points, closed)) {}

Rect ArtPath::bounds() const {
    // The first point seeds all four extremes; with no points the result stays {0, 0, 0, 0}.
    // Points (1, 2) and (4, 0) give {1, 0, 3, 2}.
    bool first = true;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const std::vector<Point>& polygon : points.polygons)
        for (const Point& p : polygon) {
            if (first) {
                minX = maxX = p.x;
                minY = maxY = p.y;
                first = false;
                continue;
            }
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    return {minX, minY, maxX - minX, maxY - minY};
}

ArtAxis edgeAxis(Edge edge, const Rect& rect, Size glass) {
    const double midX = rect.x + rect.width / 2;
    const double midY = rect.y + rect.height / 2;
    switch (edge) {
    case Edge::left:
        // From the glass's left edge, x = 0, across to the rectangle's right side at its mid
        // height; the other edges mirror this.
        return {{0, midY}, {rect.maxX(), midY}};
    case Edge::right:
        return {{glass.width, midY}, {rect.minX(), midY}};
    case Edge::bottom:
        return {{midX, glass.height}, {midX, rect.minY()}};
    case Edge::top:
        return {{midX, 0}, {midX, rect.maxY()}};
    }
    return {};
}

QPainterPath painterPath(const PolyPath& points, bool closed) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const std::vector<Point>& polygon : points.polygons) {
        // Empty polygons add nothing, and open ones stay unclosed, so a stroke does not join their
        // ends.
        if (polygon.empty())
            continue;
        path.moveTo(polygon.front().x, polygon.front().y);
        for (std::size_t i = 1; i < polygon.size(); ++i)
            path.lineTo(polygon[i].x, polygon[i].y);
        if (closed)
            path.closeSubpath();
    }
    return path;
}

} // namespace lumaret

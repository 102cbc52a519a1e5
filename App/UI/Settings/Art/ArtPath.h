#pragma once

#include "Kit/Drawing/Geometry.h"
#include "Kit/Gesture/Actions.h"

#include <QPainterPath>

#include <utility>

namespace lumaret {

// A projected outline kept twice: the Kit's point lists, exact for tests and
// hit tests, and the painter path the drawings fill, built once beside them.
struct ArtPath {
    PolyPath points;
    // False for an open line (the far lip of the glass).
    bool closed = true;
    QPainterPath path;

    ArtPath() = default;
    explicit ArtPath(PolyPath points, bool closed = true);

    // The bounding rectangle of the points; empty for an empty path.
    Rect bounds() const;

    bool operator==(const ArtPath& other) const {
        return points == other.points && closed == other.closed;
    }
};

// Two view points: the ends of a gradient's axis.
using ArtAxis = std::pair<Point, Point>;

// In glass millimetres, across a rectangle pressed against an edge: from the
// glass edge to the rectangle's far side, through its middle.
ArtAxis edgeAxis(Edge edge, const Rect& rect, Size glass);

// Non-zero winding, as the slab sides need.
QPainterPath painterPath(const PolyPath& points, bool closed = true);

} // namespace lumaret

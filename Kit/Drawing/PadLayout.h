#pragma once

#include "Kit/Drawing/Geometry.h"
#include "Kit/Drawing/PadModel.h"
#include "Kit/Drawing/PadRegion.h"
#include "Kit/Gesture/Actions.h"
#include "Kit/Gesture/EdgeSpan.h"
#include "Kit/Gesture/GestureGeometry.h"

#include <optional>
#include <vector>

namespace lumaret {

// Where the elements of the trackpad drawing sit on the glass: the rail of each
// edge, the sensitive band recognition uses, the rail's footprint, the part of
// a band inside an active span and the corner pucks; and which edge or corner a
// glass point belongs to. Glass coordinates throughout (mm from the back-left
// corner, y toward the front edge); rectangles have their origin at their
// minimum x and y.
struct PadLayout {
    static constexpr double railThickness = 13;
    static constexpr double railInset = 6;
    static constexpr double railSide = 0.56;
    // Length of the bottom and top rails as a fraction of the glass width.
    static constexpr double railEnd = 0.56;
    static constexpr double cornerInsetX = 12.5;
    static constexpr double cornerInsetY = 12.5;
    static constexpr double puckRadius = 6.5;
    static constexpr double puckRing = 7.5;
    static constexpr double cornerHit = 10;
    // How far outside the glass a point may lie and still be hit-tested.
    static constexpr double outsideSlop = 5;

    PadModel model;
    EdgeWidth edgeWidth;
    // The rail's diameter.
    double thickness;
    // Gap between the glass edge and the rail.
    double inset;
    // Length of the left and right rails as a fraction of the glass height.
    double side;

    PadLayout(EdgeWidth edgeWidth, double thickness, double inset, double side);

    // The depth from a glass edge within which a point belongs to that edge.
    double zone() const { return 21; }

    // A rail is the segment ab widened by r; a is the end nearer the back
    // (side rails) or the left (bottom and top rails).
    struct Rail {
        Point a;
        Point b;
        double r = 0;
        bool operator==(const Rail&) const = default;
    };
    Rail rail(Edge edge) const;
    // The rail's capsule widened by `grow` mm on every side, 2 (n + 1) points.
    std::vector<Point> railOutline(Edge edge, double grow, int n) const;
    // From the glass edge to the sensor edge plus the band depth of `edgeWidth`.
    Rect band(Edge edge) const;
    // The band across the edge, along it the rail plus 2 mm beyond each cap.
    Rect footprint(Edge edge) const;
    // The part of the band inside the span; the whole span covers the whole band.
    Rect spanRect(Edge edge, const EdgeSpan& span) const;
    Point cornerCenter(Corner corner) const;
    // The nearest edge within `zone()` or corner within `cornerHit`, ties going to
    // the earlier case; nothing outside the glass plus `outsideSlop`, or for a
    // point that is not a number.
    std::optional<PadRegion> hitTest(Point p, PadHitMode mode) const;

    bool operator==(const PadLayout&) const = default;

private:
    double alongEdge(Edge edge, double t) const;
};

} // namespace lumaret

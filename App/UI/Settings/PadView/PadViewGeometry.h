#pragma once

#include "Kit/Drawing/Geometry.h"
#include "Kit/Drawing/PadCamera.h"
#include "Kit/Drawing/PadLayout.h"
#include "Kit/Gesture/ActionLayout.h"

#include <QPointF>
#include <QRectF>

#include <map>
#include <optional>
#include <span>

namespace lumaret {

// Where the live fingers fall in the trackpad picture: pad fractions to glass
// millimetres, which edge's band holds a finger, where its lit spot sits on
// the rail. Pure functions of the geometry.
struct PadViewGeometry {
    PadViewGeometry() = delete;

    // Half-widths, in millimetres, of the spot on a rail, a finger's halo and its core.
    static constexpr double spotRadius = 13;
    static constexpr double haloRadius = 6;
    static constexpr double coreRadius = 3.5;

    // The layout the picture's rails and bands are drawn with, for an edge width.
    static PadLayout layout(EdgeWidth edgeWidth);

    // A live point (fractions, y from the back edge) on the glass, in millimetres:
    // the sensor is centred on the glass.
    static Point millimetres(QPointF point, const PadModel& model);

    // Half-open, like the system's rectangles: the minimum sides are inside,
    // the maximum sides are not.
    static bool holds(const Rect& band, Point p);

    // An edge with an action other than none.
    static bool hasAction(const std::map<Edge, SlideAction>& edges, Edge edge);

    // The edges with an action whose band holds at least one of the points.
    static EdgeSet touchedEdges(std::span<const QPointF> points, const PadLayout& layout,
                                const std::map<Edge, SlideAction>& edges);

    // The first edge (left, right, bottom, top) with an action whose band holds `mm`.
    static std::optional<Edge> spotEdge(Point mm, const PadLayout& layout,
                                        const std::map<Edge, SlideAction>& edges);

    // `mm` moved onto the rail's centre segment, held between its end points.
    static Point railClamp(const PadLayout::Rail& rail, Edge edge, Point mm);

    // The view rectangle of ±`radius` mm around `mm`, its extents taken along the
    // row and the column of `mm` through the camera.
    static QRectF spotRect(const PadCamera& camera, Point mm, double radius);
};

} // namespace lumaret

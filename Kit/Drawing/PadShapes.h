#pragma once

// Outlines of the trackpad drawings as point lists, in glass millimetres (Point)
// or model millimetres (Vec3). Angles run from the +x axis toward +y, so in glass
// and view coordinates they turn clockwise on screen.

#include "Kit/Drawing/Geometry.h"
#include "Kit/Drawing/PadModel.h"

#include <array>
#include <span>
#include <vector>

namespace lumaret::PadShapes {

using Quad = std::array<Vec3, 4>;

// Four arcs of n + 1 points each (4n + 4), the radius limited to half of either
// side. The list starts at the right end of the side y = y0 and ends at its left
// end. A count below 1 gives an empty list.
std::vector<Vec3> roundRect(double x0, double y0, double w, double h, double r, double z, int n);
// n points starting at (center.x + r, center.y); a count below 1 gives none.
std::vector<Point> circle(Point center, double r, int n);
// A stadium around the segment ab: n + 1 points around b, then n + 1 around a.
// A count below 1 gives an empty list.
std::vector<Point> capsule(Point a, Point b, double r, int n);
// The shoelace sum: twice the signed area. Positive when the polygon winds
// clockwise on screen (y down).
double area(std::span<const Point> points);

// The scoop's depth profile across x: 1 across its flat middle, quarter
// ellipses down to 0 at its ends, 0 outside.
double scoopProfile(const PadModel& model, double x);
// How far the scoop reaches back into the deck's top at x.
double scoopDepth(const PadModel& model, double x);
// How far the scoop cuts down into the deck's front face at x.
double scoopCut(const PadModel& model, double x);
// The x positions sampling the deck's straight front edge: its two ends, and the
// scoop every 0.25 mm in between.
std::vector<double> frontXs(const PadModel& model);
// The deck's outline at height z: the front edge left to right (pushed back by
// the scoop when notched), then around through the right, back and left sides.
std::vector<Vec3> deckOutline(const PadModel& model, double z, bool notched);
// The deck's wall faces between consecutive outline points, without those of
// its back half; the front wall's top edge dips through the scoop.
std::vector<Quad> wallQuads(const PadModel& model);
// The scoop's face: its edge in the deck's top left to right, then its edge in
// the front face right to left. Empty when the model has no scoop.
std::vector<Vec3> scoopPolygon(const PadModel& model);

} // namespace lumaret::PadShapes

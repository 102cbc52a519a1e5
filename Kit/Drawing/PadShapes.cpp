/*
 * Builds the point lists the pad drawings are made of: rounded rectangles, circles and capsules as
 * arc samples, and the deck's outline, walls and thumb scoop from a PadModel. The scoop functions
 * share one profile. frontXs supplies a single sample list that deckOutline, wallQuads and
 * scoopPolygon all walk, so their front-edge points line up x for x. area gives the winding that
 * callers use to orient polygons.
 */
#include "Kit/Drawing/PadShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lumaret::PadShapes {

namespace {

constexpr double radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

// Points closer than this to the deck's front edge belong to it.
constexpr double frontEdgeTolerance = 0.01;
// Spacing of the scoop samples: a default scoop of 86.5 mm gives 347 xs from -43.25 to 43.25.
constexpr double frontStep = 0.25;
constexpr double sampleSlack = 1e-6;

Point around(Point center, double r, double degrees) {
    const double phi = radians(degrees);
    return {center.x + r * std::cos(phi), center.y + r * std::sin(phi)};
}

} // namespace

std::vector<Vec3> roundRect(double x0, double y0, double w, double h, double r, double z, int n) {
    if (n < 1)
        return {};
    const double radius = std::min({r, w / 2, h / 2});
    // Corner centres in walking order, from the (x0 + w, y0) corner around; each arc sweeps 90
    // degrees from its start angle.
    const std::array<std::pair<double, Point>, 4> arcs{{
        {-90, {x0 + w - radius, y0 + radius}},
        {0, {x0 + w - radius, y0 + h - radius}},
        {90, {x0 + radius, y0 + h - radius}},
        {180, {x0 + radius, y0 + radius}},
    }};
    std::vector<Vec3> points;
    points.reserve(4 * (static_cast<std::size_t>(n) + 1));
    for (const auto& [start, center] : arcs)
        for (int i = 0; i <= n; ++i) {
            const Point p = around(center, radius, start + i * 90.0 / n);
            points.push_back({p.x, p.y, z});
        }
    return points;
}

std::vector<Point> circle(Point center, double r, int n) {
    std::vector<Point> points;
    for (int i = 0; i < n; ++i)
        points.push_back(around(center, r, i * 360.0 / n));
    return points;
}

std::vector<Point> capsule(Point a, Point b, double r, int n) {
    if (n < 1)
        return {};
    // phi is the direction from a to b; the cap around b sweeps from phi - 90 to phi + 90 and the
    // cap around a on to phi + 270, so the walk is clockwise on screen.
    const double phi = std::atan2(b.y - a.y, b.x - a.x) * 180 / std::numbers::pi;
    std::vector<Point> points;
    points.reserve(2 * (static_cast<std::size_t>(n) + 1));
    for (int i = 0; i <= n; ++i)
        points.push_back(around(b, r, phi - 90 + i * 180.0 / n));
    for (int j = 0; j <= n; ++j)
        points.push_back(around(a, r, phi + 90 + j * 180.0 / n));
    return points;
}

double area(std::span<const Point> points) {
    double sum = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point& p = points[i];
        // The modulo pairs the last point with the first; an empty list gives 0 without entering
        // the loop.
        const Point& q = points[(i + 1) % points.size()];
        sum += p.x * q.y - q.x * p.y;
    }
    return sum;
}

double scoopProfile(const PadModel& model, double x) {
    const double a = model.scoopWidth / 2;
    const double e = std::min(model.scoopEnds, a);
    const double distance = std::abs(x);
    // In this order, so that ends of length 0 never divide by it.
    if (distance >= a)
        return 0;
    if (distance <= a - e)
        return 1;
    // With the default half width 43.25 and ends 9.6, the middle is flat out to 33.65; at x =
    // 38.45, t = 0.5 and the profile is about 0.866.
    const double t = (distance - (a - e)) / e;
    return std::sqrt(1 - t * t);
}

double scoopDepth(const PadModel& model, double x) {
    return scoopProfile(model, x) * model.scoopDepth;
}

double scoopCut(const PadModel& model, double x) {
    return scoopProfile(model, x) * model.scoopCut;
}

std::vector<double> frontXs(const PadModel& model) {
    const double a = model.deckWidth / 2 - model.deckCorner;
    const double s = model.scoopWidth / 2;
    std::vector<double> xs{-a};
    // The scoop is sampled only when it has width and fits inside the straight edge; otherwise
    // just the two ends remain.
    if (0 < s && s < a) {
        // Stepping by multiplication keeps the samples free of accumulated error.
        for (int i = 0;; ++i) {
            const double x = -s + i * frontStep;
            if (x > s + sampleSlack)
                break;
            xs.push_back(x);
        }
    }
    xs.push_back(a);
    return xs;
}

std::vector<Vec3> deckOutline(const PadModel& model, double z, bool notched) {
    std::vector<Vec3> points;
    for (double x : frontXs(model))
        points.push_back({x, notched ? scoopDepth(model, x) : 0, z});
    // This outline starts at (a, 0) and ends at (-a, 0), the same points frontXs ends with, so
    // skipping them avoids duplicates.
    const std::vector<Vec3> corners = roundRect(-model.deckWidth / 2, 0, model.deckWidth,
                                                model.deckDepth, model.deckCorner, z, 10);
    // Its first and last points lie on the front edge, already covered above.
    points.insert(points.end(), corners.begin() + 1, corners.end() - 1);
    return points;
}

std::vector<Quad> wallQuads(const PadModel& model) {
    std::vector<Vec3> top = deckOutline(model, 0, false);
    // Points within 0.01 of y = 0 are the front edge, and their top drops by the scoop's cut at
    // their x.
    for (Vec3& p : top)
        if (p.y < frontEdgeTolerance)
            p.z = -scoopCut(model, p.x);
    const std::vector<Vec3> bottom = deckOutline(model, -model.deckThickness, false);

    // The back half's walls are hidden behind the deck in every view we draw.
    const double backHalf = model.deckDepth / 2;
    std::vector<Quad> quads;
    // top and bottom come from the same outline list, so index i names the same x and y at both
    // heights, and the modulo closes the loop.
    for (std::size_t i = 0; i < top.size(); ++i) {
        const std::size_t j = (i + 1) % top.size();
        if (top[i].y > backHalf && top[j].y > backHalf)
            continue;
        quads.push_back({top[i], top[j], bottom[j], bottom[i]});
    }
    return quads;
}

std::vector<Vec3> scoopPolygon(const PadModel& model) {
    std::vector<double> xs;
    for (double x : frontXs(model))
        if (std::abs(x) <= model.scoopWidth / 2 + sampleSlack)
            xs.push_back(x);
    std::vector<Vec3> points;
    points.reserve(2 * xs.size());
    for (double x : xs)
        points.push_back({x, scoopDepth(model, x), 0});
    // Walking back along the front face closes the polygon; at both ends the profile is 0, so the
    // two edges meet at (±half width, 0, 0).
    for (auto it = xs.rbegin(); it != xs.rend(); ++it)
        points.push_back({*it, 0, -scoopCut(model, *it)});
    return points;
}

} // namespace lumaret::PadShapes

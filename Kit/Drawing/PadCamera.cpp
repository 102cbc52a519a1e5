/*
 * Projects pad and deck geometry into view points, flat or in perspective, and builds the polygon
 * paths the drawings fill. Perspective points pass through raw, which measures them from an eye
 * aimed at the glass centre. project then shifts them by referenceV so the deck's bottom front
 * edge on the centre line lands at front. unproject and padAt invert this only for points on the
 * plane z = 0, while point and padAt translate between glass and model coordinates on either side.
 * The shared cameras and icon model are function-local statics built on first use, and slab and
 * wall faces are added through addWound so that each winds clockwise.
 */
#include "Kit/Drawing/PadCamera.h"

#include "Kit/Drawing/PadShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lumaret {

namespace {

// glass.height / 2 + padFront of the default model.
constexpr double defaultGlassCenterY = 63.9;
// The width the icon camera is laid out for; icon(size) scales zoom and front by size / iconSize.
constexpr double iconSize = 1024;
constexpr int outlineSegments = 10;

PadModel makeIconModel() {
    PadModel m;
    m.glass = {184, 116};
    m.sensor = {157.8, 97.8};
    m.padRadius = 12;
    m.slabThickness = 4;
    m.padFront = 8;
    m.deckWidth = 200;
    m.deckDepth = 132;
    m.deckThickness = 8;
    m.deckCorner = 18;
    m.scoopWidth = 86.5;
    m.scoopDepth = 6.8;
    m.scoopCut = 12.1;
    m.scoopEnds = 9.6;
    return m;
}

} // namespace

PadCamera::PadCamera(double zoom, double width, double front)
    : zoom(zoom), width(width), front(front) {}

PadCamera PadCamera::topDown(double zoom, double width, double centerY) {
    // The default glass centre's flat view y is front - 63.9 * zoom, so it lands on centerY; for
    // hero, 141 + 63.9 * 2.4 gives front 294.36.
    PadCamera camera(zoom, width, centerY + defaultGlassCenterY * zoom);
    camera.flat = true;
    return camera;
}

const PadCamera& PadCamera::hero() {
    static const PadCamera camera = topDown(2.4, 624, 141);
    return camera;
}

const PadCamera& PadCamera::thumb() {
    static const PadCamera camera = topDown(0.68, 144, 45);
    return camera;
}

const PadCamera& PadCamera::icon() {
    static const PadCamera camera = icon(iconSize);
    return camera;
}

PadCamera PadCamera::icon(double size) {
    PadCamera camera(4.14 * size / iconSize, size, 768 * size / iconSize);
    camera.tilt = 28;
    camera.distance = 600;
    camera.model = iconModel();
    return camera;
}

const PadModel& PadCamera::iconModel() {
    static const PadModel model = makeIconModel();
    return model;
}

PadCamera::Raw PadCamera::raw(double x, double y, double z) const {
    const double theta = tilt * std::numbers::pi / 180;
    // Model y of the glass centre; the eye sits at y = c - distance sin tilt, z = distance cos
    // tilt.
    const double c = model.glass.height / 2 + model.padFront;
    const double y1 = y - (c - distance * std::sin(theta));
    const double z1 = z - distance * std::cos(theta);
    // A point at or behind the eye is treated as 1 mm in front of it.
    const double depth = std::max(1.0, y1 * std::sin(theta) - z1 * std::cos(theta));
    // The glass centre gets depth exactly distance and projects to (0, 0), so zoom is points per
    // millimetre at that depth.
    return {x * distance / depth,
            -(y1 * std::cos(theta) + z1 * std::sin(theta)) * distance / depth};
}

// The raw v of the deck's bottom front edge on the centre line, which `front` places.
double PadCamera::referenceV() const {
    return raw(0, 0, -model.deckThickness).v;
}

double PadCamera::deckFrontY() const {
    if (flat)
        return front;
    // Perspective puts the bottom front edge at front; the top edge is offset from it by the
    // projected deck thickness.
    return (raw(0, 0, 0).v - referenceV()) * zoom + front;
}

Point PadCamera::project(double x, double y, double z) const {
    if (flat)
        return {x * zoom + width / 2, front - y * zoom};
    const Raw r = raw(x, y, z);
    return {r.u * zoom + width / 2, (r.v - referenceV()) * zoom + front};
}

Point PadCamera::project(const Vec3& p) const {
    return project(p.x, p.y, p.z);
}

std::optional<Point> PadCamera::unproject(Point view) const {
    // A zero zoom maps every model point onto one view point; inverting it would
    // only yield infinities.
    if (zoom == 0 || !std::isfinite(zoom))
        return std::nullopt;
    if (flat)
        return Point{(view.x - width / 2) / zoom, (front - view.y) / zoom};

    const double theta = tilt * std::numbers::pi / 180;
    const double sinT = std::sin(theta);
    const double cosT = std::cos(theta);
    const double c = model.glass.height / 2 + model.padFront;
    const double v = referenceV() + (view.y - front) / zoom;
    // Solving raw's v for y1 with z fixed at 0 gives y1 = distance cos tilt (distance sin tilt - v
    // cos tilt) / k, so k is that denominator.
    const double k = v * sinT + distance * cosT;
    if (k <= 1e-9)
        return std::nullopt; // the view ray does not meet z = 0 in front of the eye
    const double y1 = distance * cosT * (distance * sinT - v * cosT) / k;
    const double depth = distance * cosT * cosT + y1 * sinT;
    // Written so that a NaN depth fails too; raw clamps depths below 1, so inverting there would
    // not match project.
    if (!(depth > 1))
        return std::nullopt;
    // x = u * depth / distance with u = (view.x - width / 2) / zoom, and y1 is turned back from
    // eye-relative into model y.
    return Point{(view.x - width / 2) / zoom * depth / distance, y1 + c - distance * sinT};
}

Point PadCamera::point(Point pad) const {
    // Glass y runs toward the front and model y runs back, so on the default model the glass
    // centre (80.05, 49.9) becomes model (0, 63.9).
    return project(pad.x - model.glass.width / 2, model.glass.height + model.padFront - pad.y, 0);
}

std::optional<Point> PadCamera::padAt(Point view) const {
    const std::optional<Point> p = unproject(view);
    if (!p)
        return std::nullopt;
    return Point{model.glass.width / 2 + p->x, model.glass.height + model.padFront - p->y};
}

Point PadCamera::padUnit(Point unit) const {
    const Point origin = model.sensorOrigin();
    // On the default model (0.5, 0.5) gives (80.05, 49.9), the glass centre.
    return {model.sensor.width * unit.x + origin.x, model.sensor.height * unit.y + origin.y};
}

PolyPath PadCamera::path(const std::vector<Vec3>& points) const {
    PolyPath result;
    if (points.empty())
        return result;
    std::vector<Point> projected;
    projected.reserve(points.size());
    for (const Vec3& p : points)
        projected.push_back(project(p));
    result.addPolygon(std::move(projected));
    return result;
}

PolyPath PadCamera::path(const std::vector<Point>& pad) const {
    PolyPath result;
    if (pad.empty())
        return result;
    std::vector<Point> projected;
    projected.reserve(pad.size());
    for (const Point& p : pad)
        projected.push_back(point(p));
    result.addPolygon(std::move(projected));
    return result;
}

Rect PadCamera::ellipse(Point pad, double r) const {
    const Point left = point({pad.x - r, pad.y});
    const Point right = point({pad.x + r, pad.y});
    const Point top = point({pad.x, pad.y - r});
    const Point bottom = point({pad.x, pad.y + r});
    return {left.x, top.y, right.x - left.x, bottom.y - top.y};
}

void PadCamera::addWound(PolyPath& path, const std::vector<Vec3>& points) const {
    std::vector<Point> projected;
    projected.reserve(points.size());
    for (const Vec3& p : points)
        projected.push_back(project(p));
    // A negative shoelace sum means counter-clockwise on screen; reversing it makes every polygon
    // added here wind clockwise.
    if (PadShapes::area(projected) < 0)
        std::reverse(projected.begin(), projected.end());
    path.addPolygon(std::move(projected));
}

PadCamera::Slab PadCamera::slab(double x0, double y0, double w, double h, double r,
                                double thickness) const {
    // roundRect gives 44 points here at height 0; the bottom copy is the same outline lowered by
    // thickness.
    const std::vector<Vec3> top = PadShapes::roundRect(x0, y0, w, h, r, 0, outlineSegments);
    std::vector<Vec3> bottom = top;
    for (Vec3& p : bottom)
        p.z = -thickness;

    Slab result;
    // The underside outline plus one quad per outline edge, with the modulo closing the last edge,
    // together fill the slab's whole silhouette.
    addWound(result.side, bottom);
    for (std::size_t i = 0; i < top.size(); ++i) {
        const std::size_t j = (i + 1) % top.size();
        addWound(result.side, {top[i], top[j], bottom[j], bottom[i]});
    }
    result.top = path(top);
    return result;
}

PadCamera::Slab PadCamera::glassSlab() const {
    return slab(-model.glass.width / 2, model.padFront, model.glass.width, model.glass.height,
                model.padRadius, model.slabThickness);
}

PadCamera::Slab PadCamera::deckSlab() const {
    return slab(-model.deckWidth / 2, 0, model.deckWidth, model.deckDepth, model.deckCorner,
                model.deckThickness);
}

PolyPath PadCamera::glassPath() const {
    return path(PadShapes::roundRect(-model.glass.width / 2, model.padFront, model.glass.width,
                                     model.glass.height, model.padRadius, 0, outlineSegments));
}

PolyPath PadCamera::deckPath() const {
    return path(PadShapes::deckOutline(model, 0, true));
}

PolyPath PadCamera::scoopPath() const {
    return path(PadShapes::scoopPolygon(model));
}

PolyPath PadCamera::wallPath() const {
    PolyPath result;
    for (const PadShapes::Quad& quad : PadShapes::wallQuads(model))
        addWound(result, {quad.begin(), quad.end()});
    return result;
}

} // namespace lumaret

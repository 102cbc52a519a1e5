#pragma once

#include "Kit/Drawing/Geometry.h"
#include "Kit/Drawing/PadModel.h"

#include <optional>
#include <vector>

namespace lumaret {

// The projection of the pad model into a view: flat (top-down, no perspective)
// or in perspective from an eye tilted in front of the pad, looking at the glass
// centre.
//
// Glass coordinates: mm from the back-left corner of the glass, y toward the
// front edge. Model coordinates: x from the pad's centre line, y back from the
// deck's front edge, z up from the deck's top. View coordinates: points from
// the view's top-left corner, y down.
struct PadCamera {
    bool flat = false;
    // Degrees between the line of sight and the vertical (perspective only).
    double tilt = 36.5;
    // Millimetres from the eye to the glass centre (perspective only).
    double distance = 310;
    // View points per millimetre (in perspective: at the depth of the glass centre).
    double zoom = 0;
    // The pad's centre line is drawn at width / 2.
    double width = 0;
    // View y of the deck's front edge: its top edge when flat, its bottom edge in
    // perspective.
    double front = 0;
    PadModel model;

    // A perspective camera over the default model.
    PadCamera(double zoom, double width, double front);

    // A flat camera that draws the default glass's centre at view y `centerY`.
    static PadCamera topDown(double zoom, double width, double centerY);
    static const PadCamera& hero();
    static const PadCamera& thumb();
    static const PadCamera& icon();
    // The icon camera scaled to a view `size` points wide.
    static PadCamera icon(double size);
    static const PadModel& iconModel();

    static constexpr double iconRailInset = 9;
    static constexpr double iconRailThickness = 18;
    static constexpr double iconRailSide = 0.72;

    // View y of the deck's top front edge on the centre line.
    double deckFrontY() const;

    Point project(double x, double y, double z) const;
    Point project(const Vec3& p) const;
    // The model point on the plane z = 0 that projects to the view point, or
    // nothing when no such point lies in front of the eye or the zoom is 0.
    std::optional<Point> unproject(Point view) const;

    // Glass point to view point.
    Point point(Point pad) const;
    // View point to glass point, when it unprojects.
    std::optional<Point> padAt(Point view) const;
    // Fractions of the sensor (x from its left, y from its back edge) to a glass point.
    Point padUnit(Point unit) const;

    // One closed polygon through the projected points.
    PolyPath path(const std::vector<Vec3>& points) const;
    PolyPath path(const std::vector<Point>& pad) const;
    // The view rectangle of a circle of radius r (mm) around a glass point: the
    // bounding box of its four projected extreme points.
    Rect ellipse(Point pad, double r) const;

    struct Slab {
        PolyPath top;
        // Every polygon winds clockwise on screen, so the side fills as one
        // silhouette under the non-zero rule.
        PolyPath side;
    };
    // A rounded slab whose top lies at z = 0.
    Slab slab(double x0, double y0, double w, double h, double r, double thickness) const;
    Slab glassSlab() const;
    Slab deckSlab() const;
    PolyPath glassPath() const;
    // The deck's top with the scoop notch.
    PolyPath deckPath() const;
    PolyPath scoopPath() const;
    PolyPath wallPath() const;

    bool operator==(const PadCamera&) const = default;

private:
    struct Raw {
        double u;
        double v;
    };
    Raw raw(double x, double y, double z) const;
    double referenceV() const;
    void addWound(PolyPath& path, const std::vector<Vec3>& points) const;
};

} // namespace lumaret

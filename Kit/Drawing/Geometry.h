#pragma once

// The plain geometry the trackpad drawings are built from. The application turns
// a PolyPath into its own path type, filled with the non-zero winding rule: the
// slab sides rely on it.

#include <utility>
#include <vector>

namespace lumaret {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

// Origin at the minimum x and minimum y.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    bool operator==(const Rect&) const = default;
};

// A point of the three-dimensional model, in millimetres.
struct Vec3 {
    double x = 0;
    double y = 0;
    double z = 0;
    bool operator==(const Vec3&) const = default;
};

// Closed polygons, each joined by straight segments and closed back to its
// first point. An empty path has no polygons; a one-point polygon is a move and
// a close.
struct PolyPath {
    std::vector<std::vector<Point>> polygons;

    bool isEmpty() const { return polygons.empty(); }
    void addPolygon(std::vector<Point> points) { polygons.push_back(std::move(points)); }
    bool operator==(const PolyPath&) const = default;
};

} // namespace lumaret

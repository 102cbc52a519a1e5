/*
 * Builds every projected shape the thumbnail cards draw: the slab's glass top and side, shared by
 * all widths, and a rail and a band for each edge width and each edge. Bands are rounded
 * rectangles in glass millimetres pressed against the glass edge, each projected with an axis from
 * edgeAxis. shared() keeps one built instance, and each constructor run adds to a counter that
 * buildCount() reads.
 */
#include "App/UI/Settings/Art/ThumbPaths.h"

#include "Kit/Drawing/PadLayout.h"
#include "Kit/Drawing/PadShapes.h"

#include <algorithm>
#include <atomic>

namespace lumaret {

namespace {

std::atomic<int> builds{0};

constexpr int cornerSegments = 10;
constexpr double bandRadius = 7;
// Top and bottom bands stop this far short of the side bands.
constexpr double bandGap = 2;

} // namespace

double ThumbPaths::railThickness(EdgeWidth width) {
    switch (width) {
    case EdgeWidth::narrow:
        return 6;
    case EdgeWidth::medium:
        return 13;
    case EdgeWidth::wide:
        return 21;
    }
    // Reached only for a value outside the three cases, and falls back to the medium thickness.
    return 13;
}

// The rail's inset and thickness plus a margin that grows with the width.
double ThumbPaths::bandDepth(EdgeWidth width) {
    // For example, narrow gives 12 + 4 = 16 mm of band depth.
    switch (width) {
    case EdgeWidth::narrow:
        return 12 + 4;
    case EdgeWidth::medium:
        return 19 + 6;
    case EdgeWidth::wide:
        return 27 + 9;
    }
    // Same fallback as above: the medium depth, 19 + 6.
    return 25;
}

ThumbPaths::ThumbPaths() : camera(PadCamera::thumb()) {
    ++builds;
    const PadModel& model = camera.model;
    const double w = model.glass.width;
    const double h = model.glass.height;
    PadCamera::Slab slab =
        camera.slab(-w / 2, model.padFront, w, h, model.padRadius, model.slabThickness);
    glass = ArtPath(std::move(slab.top));
    side = ArtPath(std::move(slab.side));

    for (EdgeWidth width : allCases<EdgeWidth>()) {
        // Each width gets its own layout, so rails and footprints change with the width while the
        // slab stays the same.
        const PadLayout lw(width, railThickness(width), PadLayout::railInset, PadLayout::railSide);
        const double d = bandDepth(width);
        for (Edge edge : allCases<Edge>()) {
            rails[width].emplace(edge, RailArt(camera, lw, edge));
            const Rect f = lw.footprint(edge);
            Rect rect;
            switch (edge) {
            case Edge::left:
                rect = {0, f.y, d, f.height};
                break;
            case Edge::right:
                rect = {w - d, f.y, d, f.height};
                break;
            case Edge::top:
            case Edge::bottom: {
                // Top and bottom bands are clipped to the rail's footprint and kept bandGap clear
                // of the side bands; for medium, x0 = max(f.minX(), 27) and x1 = min(f.maxX(), w −
                // 27).
                const double x0 = std::max(f.minX(), d + bandGap);
                const double x1 = std::min(f.maxX(), w - d - bandGap);
                rect = {x0, edge == Edge::top ? 0 : h - d, x1 - x0, d};
                break;
            }
            }
            // The rounded rectangle's points are flattened to x and y before the camera projects
            // them.
            std::vector<Point> outline;
            for (const Vec3& p : PadShapes::roundRect(rect.x, rect.y, rect.width, rect.height,
                                                      bandRadius, 0, cornerSegments))
                outline.push_back({p.x, p.y});
            const ArtAxis axis = edgeAxis(edge, rect, model.glass);
            bands[width][edge] = Band{ArtPath(camera.path(outline)),
                                      {camera.point(axis.first), camera.point(axis.second)},
                                      rect};
        }
    }
}

const ThumbPaths& ThumbPaths::shared() {
    // Built on the first call; C++ makes this initialisation thread-safe, and later calls return
    // the same instance.
    static const ThumbPaths paths;
    return paths;
}

double ThumbPaths::scale() {
    // Computed once from the two cameras' zooms; a thumbnail zoom half the hero's gives 0.5.
    static const double value = PadCamera::thumb().zoom / PadCamera::hero().zoom;
    return value;
}

int ThumbPaths::buildCount() {
    return builds.load();
}

} // namespace lumaret

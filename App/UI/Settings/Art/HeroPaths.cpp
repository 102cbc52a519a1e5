/*
 * Projects the large trackpad picture once, through one camera. This covers the glass slab and far
 * lip, the rails with their glows and rings, and the corner pucks. It also covers footprints and
 * their gradient axes for every width and edge, plus the label positions. The constructor fills
 * each map for every key and counts each build. shared keeps one instance, built on first use, so
 * redraws only paint stored paths.
 */
#include "App/UI/Settings/Art/HeroPaths.h"

#include "Kit/Drawing/PadShapes.h"

#include <atomic>

namespace lumaret {

namespace {

// Incremented by each constructor and read by buildCount.
std::atomic<int> builds{0};

constexpr int capSegments = 24;
constexpr int circleSegments = 48;
constexpr int cornerSegments = 10;
constexpr double glowGrow = 2.5;
constexpr double ringGrow = 2.2;
constexpr double ringLightGrow = 1.2;
constexpr double footprintRadius = 3;
// The rail's inset plus its thickness: labels sit this far inside the glass edge.
constexpr double labelDepth = 19;
// From that point to the label's centre: side labels 16 + 56 across the pad,
// the top label 10 + 8 down, the bottom one 12 + 8 up.
constexpr double sideLabelOffset = 72;
constexpr double topLabelOffset = 18;
constexpr double bottomLabelOffset = 20;

// Every hero layout uses the standard rail thickness, inset and side; only the width changes.
PadLayout heroLayout(EdgeWidth width) {
    return PadLayout(width, PadLayout::railThickness, PadLayout::railInset, PadLayout::railSide);
}

} // namespace

HeroPaths::HeroPaths(const PadCamera& camera)
    : camera(camera), layout(heroLayout(EdgeWidth::medium)) {
    ++builds;
    const PadModel& model = camera.model;
    const double w = model.glass.width;
    const double h = model.glass.height;
    const double r = model.padRadius;

    // Centred on x = 0, starting at the pad's front, w by h with corner radius r.
    PadCamera::Slab slab = camera.slab(-w / 2, model.padFront, w, h, r, model.slabThickness);
    glass = ArtPath(std::move(slab.top));
    side = ArtPath(std::move(slab.side));
    PolyPath lip;
    // Runs from r to w − r along y = 0, so the line stops where the rounded corners begin; it
    // stays open rather than closing back on itself.
    lip.addPolygon({camera.point({r, 0}), camera.point({w - r, 0})});
    farLip = ArtPath(std::move(lip), false);

    for (Edge edge : allCases<Edge>()) {
        // Each edge is inserted once into an empty map, so the reference is to the rail just
        // built.
        const RailArt& rail = rails.emplace(edge, RailArt(camera, layout, edge)).first->second;
        railBounds[edge] = rail.body.bounds();
        const ArtPath glow(camera.path(layout.railOutline(edge, glowGrow, capSegments)));
        glows[edge] = glow;
        // Touch glows start as the same paths as the glows.
        touchGlows[edge] = glow;
        rings[edge] = ArtPath(camera.path(layout.railOutline(edge, ringGrow, capSegments)));
        ringsLight[edge] =
            ArtPath(camera.path(layout.railOutline(edge, ringLightGrow, capSegments)));
        switch (edge) {
        case Edge::left: {
            // The point labelDepth in from the left edge at mid height is projected, then moved 72
            // view units toward the pad's middle; the right label mirrors this.
            const Point p = camera.point({labelDepth, h / 2});
            labelCenter[edge] = {p.x + sideLabelOffset, p.y};
            break;
        }
        case Edge::right: {
            const Point p = camera.point({w - labelDepth, h / 2});
            labelCenter[edge] = {p.x - sideLabelOffset, p.y};
            break;
        }
        case Edge::top:
            // Top and bottom labels are centred across the view and offset vertically from their
            // projected point.
            labelCenter[edge] = {camera.width / 2,
                                 camera.point({w / 2, labelDepth}).y + topLabelOffset};
            break;
        case Edge::bottom:
            labelCenter[edge] = {camera.width / 2,
                                 camera.point({w / 2, h - labelDepth}).y - bottomLabelOffset};
            break;
        }
    }

    for (Corner corner : allCases<Corner>()) {
        const Point c = layout.cornerCenter(corner);
        puckCenters[corner] = camera.point(c);
        pucks[corner] =
            ArtPath(camera.path(PadShapes::circle(c, PadLayout::puckRadius, circleSegments)));
        puckRings[corner] =
            ArtPath(camera.path(PadShapes::circle(c, PadLayout::puckRing, circleSegments)));
        // Only the two top corners count as far, and none do with a flat camera.
        puckFar[corner] = !camera.flat && (corner == Corner::topLeft || corner == Corner::topRight);
    }

    for (EdgeWidth width : allCases<EdgeWidth>()) {
        const PadLayout lw = heroLayout(width);
        for (Edge edge : allCases<Edge>()) {
            const Rect f = lw.footprint(edge);
            std::vector<Point> outline;
            // A rounded rectangle of radius 3 in the glass plane (z = 0), 10 segments per corner,
            // projected into the view.
            for (const Vec3& p : PadShapes::roundRect(f.x, f.y, f.width, f.height, footprintRadius,
                                                      0, cornerSegments))
                outline.push_back({p.x, p.y});
            footprints[width][edge] = ArtPath(camera.path(outline));
            const ArtAxis axis = edgeAxis(edge, f, model.glass);
            // Both ends are projected, so the stored axis is in view coordinates.
            footGrad[width][edge] = {camera.point(axis.first), camera.point(axis.second)};
        }
    }
}

const HeroPaths& HeroPaths::shared() {
    // Built on the first call only; a local static is initialised a single time.
    static const HeroPaths paths(PadCamera::hero());
    return paths;
}

int HeroPaths::buildCount() {
    return builds.load();
}

} // namespace lumaret

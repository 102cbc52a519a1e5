/*
 * Projects one rail of a pad layout through a camera into a capsule outline, an axis along the
 * rail and an axis across its middle.
 */
#include "App/UI/Settings/Art/RailArt.h"

namespace lumaret {

namespace {

// Points on each end cap of a rail's capsule.
constexpr int capSegments = 24;

} // namespace

RailArt::RailArt(const PadCamera& camera, const PadLayout& layout, Edge edge) {
    const PadLayout::Rail rail = layout.rail(edge);
    body = ArtPath(camera.path(layout.railOutline(edge, 0, capSegments)));
    grad = {camera.point(rail.a), camera.point(rail.b)};
    const Point m{(rail.a.x + rail.b.x) / 2, (rail.a.y + rail.b.y) / 2};
    // For a rail that slides vertically, "across" is horizontal, so the rim spans m.x ± r at the
    // midpoint.
    if (slidesVertically(edge))
        rim = {camera.point({m.x - rail.r, m.y}), camera.point({m.x + rail.r, m.y})};
    else
        rim = {camera.point({m.x, m.y - rail.r}), camera.point({m.x, m.y + rail.r})};
}

} // namespace lumaret

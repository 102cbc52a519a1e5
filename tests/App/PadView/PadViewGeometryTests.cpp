/*
 * Checks how the pad view turns live touch fractions into millimetres on the glass, how edge bands
 * and rails are laid out for an edge width, which edges a touch counts as touching, and how a spot
 * becomes a rectangle in picture points. The sensor is smaller than the glass and centred on it,
 * so a fraction is scaled to the sensor and then offset by half the size difference on each axis.
 * Only edges whose action is not none count as touched.
 */
#include "App/UI/Settings/PadView/PadViewGeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumaret {
namespace {

// The default model: glass 160.1 x 99.8 mm, sensor 157.8 x 97.8 mm; the hero
// camera draws 2.4 points per millimetre with the glass at (119.88, 21.24).
const PadModel model;

TEST(PadViewGeometry, LivePointsLandOnTheGlassWithTheSensorCentred) {
    struct Case {
        QPointF point;
        Point mm;
    };
    // The offsets are (160.1 - 157.8) / 2 = 1.15 and (99.8 - 97.8) / 2 = 1.0; the last case shows
    // fractions outside 0 to 1 are not clamped, so -0.1 maps to -8.78 mm.
    for (const Case& c : std::vector<Case>{
             {{0, 0}, {1.15, 1.0}},
             {{1, 1}, {158.95, 98.8}},
             {{0.5, 0.5}, {80.05, 49.9}},
             {{1.2, -0.1}, {1.2 * 157.8 + 1.15, -9.78 + 1.0}},
         }) {
        const Point mm = PadViewGeometry::millimetres(c.point, model);
        EXPECT_NEAR(mm.x, c.mm.x, 1e-9) << c.point.x();
        EXPECT_NEAR(mm.y, c.mm.y, 1e-9) << c.point.y();
    }
}

TEST(PadViewGeometry, BandsAreHalfOpen) {
    // The medium left band: from the glass edge to 1.15 + 11 mm, the whole height.
    const Rect band = PadViewGeometry::layout(EdgeWidth::medium).band(Edge::left);
    ASSERT_NEAR(band.maxX(), 12.15, 1e-9);
    struct Case {
        Point p;
        bool inside;
    };
    // The minimum sides count as inside and the maximum sides as outside, so a band never holds
    // its own far boundary.
    for (const Case& c : std::vector<Case>{
             {{0, 0}, true},                   // minimum corner
             {{band.maxX(), 50}, false},       // far side across the edge
             {{band.maxX() - 1e-9, 50}, true}, // just before it
             {{5, band.maxY()}, false},        // far end along the edge
             {{-0.01, 50}, false},
         })
        EXPECT_EQ(PadViewGeometry::holds(band, c.p), c.inside) << c.p.x << ", " << c.p.y;
}

TEST(PadViewGeometry, OnlyEdgesWithAnActionAreTouched) {
    const PadLayout layout = PadViewGeometry::layout(EdgeWidth::medium);
    const std::map<Edge, SlideAction> edges{
        {Edge::left, SlideAction::brightness},
        {Edge::right, SlideAction::none},
        {Edge::top, SlideAction::keyboard},
    };
    // 0.99 lies only in the right band, whose action is none, so nothing is touched.
    const std::vector<QPointF> rightOnly{{0.99, 0.5}};
    EXPECT_TRUE(PadViewGeometry::touchedEdges(rightOnly, layout, edges).empty());

    // The top-left corner lies in both the left and the top band.
    const std::vector<QPointF> corner{{0.02, 0.02}};
    // At 0.02, 0.02 the point sits at about 4.31 mm by 2.96 mm, within both the left and the top
    // band.
    EXPECT_EQ(PadViewGeometry::touchedEdges(corner, layout, edges),
              (EdgeSet{Edge::left, Edge::top}));
    const Point mm = PadViewGeometry::millimetres(corner[0], model);
    EXPECT_EQ(PadViewGeometry::spotEdge(mm, layout, edges), Edge::left)
        << "the earlier edge takes the spot";

    const std::vector<QPointF> none;
    EXPECT_TRUE(PadViewGeometry::touchedEdges(none, layout, edges).empty());
    EXPECT_EQ(PadViewGeometry::spotEdge({80, 50}, layout, edges), std::nullopt);
}

TEST(PadViewGeometry, TheRailClampHoldsAFingerBetweenTheRailsEnds) {
    const PadLayout layout = PadViewGeometry::layout(EdgeWidth::medium);
    const PadLayout::Rail left = layout.rail(Edge::left);
    const PadLayout::Rail bottom = layout.rail(Edge::bottom);
    struct Case {
        Edge edge;
        PadLayout::Rail rail;
        Point finger;
        Point spot;
    };
    // The finger's coordinate across the edge becomes the rail's, and its coordinate along the
    // edge is clamped between the rail's ends a and b.
    for (const Case& c : std::vector<Case>{
             {Edge::left, left, {3, 50}, {left.a.x, 50}},
             {Edge::left, left, {3, 95}, left.b},   // below the lower end
             {Edge::left, left, {3, 1}, left.a},    // above the upper end
             {Edge::bottom, bottom, {2, 97}, bottom.a},
             {Edge::bottom, bottom, {80, 97}, {80, bottom.a.y}},
         }) {
        const Point q = PadViewGeometry::railClamp(c.rail, c.edge, c.finger);
        EXPECT_NEAR(q.x, c.spot.x, 1e-9);
        EXPECT_NEAR(q.y, c.spot.y, 1e-9);
    }
}

TEST(PadViewGeometry, SpotRectanglesAreCirclesThroughTheHeroCamera) {
    const PadCamera& camera = PadCamera::hero();
    struct Case {
        Point mm;
        double radius;
        QRectF rect;
    };
    // The rectangle's corner is the camera point less radius times 2.4 and its side twice the
    // radius times 2.4: for 12.5 mm with radius 13, x is 119.88 + (12.5 - 13) * 2.4 and the side
    // 26 * 2.4 = 62.4.
    for (const Case& c : std::vector<Case>{
             {{12.5, 50}, 13, {119.88 - 0.5 * 2.4, 21.24 + 37 * 2.4, 62.4, 62.4}},
             {{80, 50}, 6, {119.88 + 74 * 2.4, 21.24 + 44 * 2.4, 28.8, 28.8}},
             {{0, 0}, 3.5, {119.88 - 8.4, 21.24 - 8.4, 16.8, 16.8}},
         }) {
        const QRectF r = PadViewGeometry::spotRect(camera, c.mm, c.radius);
        EXPECT_NEAR(r.x(), c.rect.x(), 1e-9);
        EXPECT_NEAR(r.y(), c.rect.y(), 1e-9);
        EXPECT_NEAR(r.width(), c.rect.width(), 1e-9);
        EXPECT_NEAR(r.height(), c.rect.height(), 1e-9);
    }
}

} // namespace
} // namespace lumaret

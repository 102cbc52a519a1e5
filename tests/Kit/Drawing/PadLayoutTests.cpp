/*
 * Checks PadLayout's millimetre geometry over the default glass. This covers the four
 * capsule-shaped rails set in from the edges, the bands and footprints around them, span
 * rectangles along an edge, and the hit test that turns a pad point into an edge or corner region.
 * Footprints and corner centres follow from the rail positions, so a change to the rail numbers
 * moves them too. PadRegion's equality and hashing are checked as well, because hit results are
 * compared and stored in sets.
 */
#include "Kit/Drawing/PadLayout.h"

#include "Kit/Drawing/PadRegion.h"
#include "tests/Kit/Drawing/DrawingExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <unordered_set>

namespace lumaret {

// Readable failure messages.
void PrintTo(const PadRegion& region, std::ostream* out) {
    // Prints an edge or corner by name; a region that is neither prints nothing.
    if (const auto edge = region.asEdge())
        *out << "edge " << toString(*edge);
    else if (const auto corner = region.asCorner())
        *out << "corner " << toString(*corner);
}

namespace {

// The hero layout over the default glass (160.1 x 99.8).
PadLayout hero() {
    // Rail thickness 13 mm, inset 6 mm, and side rails 0.56 of the glass height. The icon layout
    // below varies the same three values.
    return PadLayout(EdgeWidth::medium, 13, 6, 0.56);
}

void expectRail(const PadLayout::Rail& rail, Point a, Point b, double r) {
    expectNear(rail.a, a);
    expectNear(rail.b, b);
    EXPECT_NEAR(rail.r, r, tightTolerance);
}

TEST(PadLayout, ConstructionAndConstants) {
    const PadLayout layout = hero();
    EXPECT_EQ(layout.model, PadModel());
    EXPECT_EQ(layout.edgeWidth, EdgeWidth::medium);
    // With medium width, the edge hit area is 21 mm deep: the hit cases below accept x = 21 and
    // reject 21.001.
    EXPECT_EQ(layout.zone(), 21);
    EXPECT_EQ(PadLayout::railThickness, 13);
    EXPECT_EQ(PadLayout::railInset, 6);
    EXPECT_EQ(PadLayout::railSide, 0.56);
    EXPECT_EQ(PadLayout::puckRadius, 6.5);
    EXPECT_EQ(PadLayout::puckRing, 7.5);
}

TEST(PadLayout, Rails) {
    const PadLayout layout = hero();
    // The radius is half the 13 mm thickness, and the axis sits 6 + 6.5 = 12.5 mm in. The rail
    // spans 0.56 * 99.8 = 55.888 mm cap to cap, centred on 49.9, so the cap centres lie at 49.9 ±
    // 21.444.
    expectRail(layout.rail(Edge::left), {12.5, 28.456}, {12.5, 71.344}, 6.5);
    // The right and bottom rails mirror the left and top ones: 160.1 - 12.5 = 147.6 and 99.8 -
    // 12.5 = 87.3.
    expectRail(layout.rail(Edge::right), {147.6, 28.456}, {147.6, 71.344}, 6.5);
    // The end rails span 0.56 * 160.1 = 89.656 mm cap to cap, centred on 80.05.
    expectRail(layout.rail(Edge::top), {41.722, 12.5}, {118.378, 12.5}, 6.5);
    expectRail(layout.rail(Edge::bottom), {41.722, 87.3}, {118.378, 87.3}, 6.5);
}

TEST(PadLayout, IconSideRailsGrowWhileEndRailsKeepTheirLength) {
    const PadLayout icon(EdgeWidth::medium, 18, 9, 0.72);
    const PadLayout::Rail left = icon.rail(Edge::left);
    const PadLayout::Rail top = icon.rail(Edge::top);
    // Cap end to cap end.
    EXPECT_NEAR(left.b.y - left.a.y + 2 * left.r, 0.72 * 99.8, tightTolerance);
    // The end rails keep railSide, 0.56, even though this layout passes 0.72.
    EXPECT_NEAR(top.b.x - top.a.x + 2 * top.r, 0.56 * 160.1, tightTolerance);
    // Thickness 18 gives radius 9, which adds to the inset of 9.
    EXPECT_NEAR(left.a.x, 18, tightTolerance);
}

TEST(PadLayout, RailOutlineIsTheWidenedCapsule) {
    const PadLayout layout = hero();
    const std::vector<Point> outline = layout.railOutline(Edge::left, 1.5, 24);
    // Two caps of 24 steps give 25 points each; the extra 1.5 widens the radius from 6.5 to 8.
    ASSERT_EQ(outline.size(), 50u);
    // Around the front end first, starting on its right.
    expectNear(outline.front(), {12.5 + 8, 71.344});
    // Index 12 is half way round the first cap, its apex beyond the rail's end.
    expectNear(outline[12], {12.5, 71.344 + 8});
    // Index 37 = 25 + 12 is the apex of the second cap.
    expectNear(outline[37], {12.5, 28.456 - 8});
    expectNear(outline.back(), {12.5 + 8, 28.456});
}

TEST(PadLayout, Bands) {
    const PadLayout layout = hero();
    // Side bands run the full glass height; 12.15 = 1.15 sensor margin + 11.
    expectNear(layout.band(Edge::left), {0, 0, 12.15, 99.8});
    expectNear(layout.band(Edge::right), {147.95, 0, 12.15, 99.8});
    expectNear(layout.band(Edge::bottom), {0, 88.8, 160.1, 11});
    expectNear(layout.band(Edge::top), {0, 0, 160.1, 9});

    // Wide widens the side bands by 4 mm and the bottom band by 3 mm over medium.
    const PadLayout wide(EdgeWidth::wide, 21, 6, 0.56);
    expectNear(wide.band(Edge::left), {0, 0, 16.15, 99.8});
    expectNear(wide.band(Edge::bottom), {0, 85.8, 160.1, 14});
}

TEST(PadLayout, Footprints) {
    const PadLayout layout = hero();
    // With caps, the rail covers y 21.956 to 77.844. Adding 2 mm each way gives y 19.956 and
    // height 59.888, across the band's depth.
    expectNear(layout.footprint(Edge::left), {0, 19.956, 12.15, 59.888});
    expectNear(layout.footprint(Edge::right), {147.95, 19.956, 12.15, 59.888});
    // Along the edge: the rail's 89.656 mm plus 2 mm beyond each cap.
    expectNear(layout.footprint(Edge::top), {33.222, 0, 93.656, 9});
    expectNear(layout.footprint(Edge::bottom), {33.222, 88.8, 93.656, 11});
}

TEST(PadLayout, SpanRectangles) {
    const PadLayout layout = hero();
    // A full span reaches the glass edges, so it equals the band rather than stopping at the
    // sensor.
    expectNear(layout.spanRect(Edge::left, EdgeSpan(0, 1)), layout.band(Edge::left));
    expectNear(layout.spanRect(Edge::top, EdgeSpan()), layout.band(Edge::top));
    // The inner fraction 0.5 maps onto the sensor: 1.15 + 0.5 * 157.8 = 80.05. The end fraction 1
    // stretches to the glass edge at 160.1.
    expectNear(layout.spanRect(Edge::bottom, EdgeSpan(0.5, 1)), {80.05, 88.8, 80.05, 11});
    // Inner fractions map onto the sensor, past its margin.
    expectNear(layout.spanRect(Edge::right, EdgeSpan(0.25, 0.75)),
               {147.95, 0.25 * 97.8 + 1, 12.15, 0.5 * 97.8});
    EdgeSpan outside;
    outside.start = -0.5; // set directly, so not normalised
    outside.end = 2;
    // Fractions outside 0 to 1 give the whole band.
    expectNear(layout.spanRect(Edge::top, outside), layout.band(Edge::top));
}

TEST(PadLayout, CornerCenters) {
    const PadLayout layout = hero();
    // Corner centres sit where the rail axes cross, 12.5 mm in from both edges.
    expectNear(layout.cornerCenter(Corner::topLeft), {12.5, 12.5});
    expectNear(layout.cornerCenter(Corner::topRight), {147.6, 12.5});
    expectNear(layout.cornerCenter(Corner::bottomLeft), {12.5, 87.3});
    expectNear(layout.cornerCenter(Corner::bottomRight), {147.6, 87.3});
}

TEST(PadLayout, HitTests) {
    const PadLayout layout = hero();
    // Wraps regions in optional so they compare directly with hitTest's result.
    const auto edge = [](Edge e) {
        return std::optional(PadRegion::edge(e));
    };
    const auto corner = [](Corner c) {
        return std::optional(PadRegion::corner(c));
    };
    // Non-finite coordinates must fall in no region in either mode.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::optional<PadRegion> none;
    // Edge hits reach past the glass: 104.8 = 99.8 + 5 still hits the bottom, while -6 misses the
    // left. Corner hits reach 10 mm from a centre: (150, 80) lies about 7.7 mm from (147.6, 87.3).
    const struct {
        Point p;
        PadHitMode mode;
        std::optional<PadRegion> expected;
    } cases[] = {
        {{2, 50}, PadHitMode::edges, edge(Edge::left)},
        {{80, 50}, PadHitMode::edges, none},
        {{15, 15}, PadHitMode::edges, edge(Edge::left)}, // a tie goes to the earlier edge
        {{150, 50}, PadHitMode::edges, edge(Edge::right)},
        {{80, 95}, PadHitMode::edges, edge(Edge::bottom)},
        {{80, 3}, PadHitMode::edges, edge(Edge::top)},
        {{21, 50}, PadHitMode::edges, edge(Edge::left)}, // the zone's own depth counts
        {{21.001, 50}, PadHitMode::edges, none},
        {{-4, 50}, PadHitMode::edges, edge(Edge::left)},
        {{-6, 50}, PadHitMode::edges, none},
        {{-6, 50}, PadHitMode::corners, none},
        {{80, 104.8}, PadHitMode::edges, edge(Edge::bottom)},
        {{12.5, 12.5}, PadHitMode::corners, corner(Corner::topLeft)},
        {{30, 30}, PadHitMode::corners, none},
        {{147.6, 97.3}, PadHitMode::corners, corner(Corner::bottomRight)}, // exactly 10 away
        {{150, 80}, PadHitMode::corners, corner(Corner::bottomRight)},
        {{142, 17}, PadHitMode::corners, corner(Corner::topRight)},
        {{2, 50}, PadHitMode::corners, none},
        {{nan, 50}, PadHitMode::edges, none},
        {{12.5, nan}, PadHitMode::corners, none},
        {{inf, 50}, PadHitMode::edges, none},
        {{-inf, -inf}, PadHitMode::corners, none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layout.hitTest(c.p, c.mode), c.expected) << c.p.x << ", " << c.p.y;
}

TEST(PadRegion, EqualityAndHashing) {
    const PadRegion left = PadRegion::edge(Edge::left);
    EXPECT_EQ(left, PadRegion::edge(Edge::left));
    EXPECT_NE(left, PadRegion::edge(Edge::right));
    EXPECT_NE(left, PadRegion::corner(Corner::topLeft));
    EXPECT_EQ(left.asEdge(), Edge::left);
    EXPECT_FALSE(left.asCorner());
    EXPECT_EQ(PadRegion::corner(Corner::bottomLeft).asCorner(), Corner::bottomLeft);

    // Eight regions remain: the second top edge is a duplicate, and no edge and corner share a
    // key.
    std::unordered_set<PadRegion> regions;
    for (Edge e : allCases<Edge>())
        regions.insert(PadRegion::edge(e));
    for (Corner c : allCases<Corner>())
        regions.insert(PadRegion::corner(c));
    regions.insert(PadRegion::edge(Edge::top));
    EXPECT_EQ(regions.size(), 8u);
    EXPECT_EQ(std::hash<PadRegion>{}(left), std::hash<PadRegion>{}(PadRegion::edge(Edge::left)));
}

} // namespace
} // namespace lumaret

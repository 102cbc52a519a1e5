/*
 * Checks the PadShapes outline generators and the scoop cut into the deck's front, using the
 * default PadModel's numbers. roundRect, circle and capsule return point lists that begin at fixed
 * places and run round in a fixed order, and area reports their signed winding. frontXs samples
 * the front edge, and deckOutline, wallQuads and scoopPolygon are built from those samples. Their
 * point counts and the indices checked here therefore follow from the 349 front samples.
 */
#include "Kit/Drawing/PadShapes.h"

#include "tests/Kit/Drawing/DrawingExpect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace lumaret {
namespace {

using namespace PadShapes;

TEST(PadShapes, RoundRectClampsTheRadiusAndStartsOnTheFirstSide) {
    // The radius of 3 is clamped to h / 2 = 2. Ten steps give 11 points on each of four arcs, 44
    // in all, at z = 1.
    const std::vector<Vec3> points = roundRect(0, 0, 10, 4, 3, 1, 10);
    ASSERT_EQ(points.size(), 44u);
    // The list begins at (8, 0), where the first straight side ends, and closes on that side's
    // start, (2, 0).
    expectNear(points.front(), {8, 0, 1});
    expectNear(points.back(), {2, 0, 1});
    // Arc ends: the right side, the far side, the left side.
    expectNear(points[10], {10, 2, 1});
    expectNear(points[11], {10, 2, 1}); // the radius is h/2: the arcs share a point
    expectNear(points[21], {8, 4, 1});
    expectNear(points[33], {0, 2, 1});
    // Index 5 is half way through the first arc, at -45 degrees about its centre (8, 2).
    expectNear(points[5], {8 + 2 * std::cos(-std::numbers::pi / 4),
                           2 + 2 * std::sin(-std::numbers::pi / 4), 1});
}

TEST(PadShapes, CircleAndCapsulePoints) {
    // Points start at angle 0 and turn toward +y.
    const std::vector<Point> circlePoints = circle({0, 0}, 1, 4);
    ASSERT_EQ(circlePoints.size(), 4u);
    const std::vector<Point> expectedCircle{{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (std::size_t i = 0; i < 4; ++i)
        expectNear(circlePoints[i], expectedCircle[i]);
    EXPECT_EQ(circle({3, 3}, 48, 48).size(), 48u);

    const std::vector<Point> capsulePoints = capsule({0, 0}, {0, 10}, 1, 2);
    // The capsule goes round b first, starting on its +x side, then round a. Two steps give 3
    // points per cap.
    const std::vector<Point> expectedCapsule{{1, 10}, {0, 11}, {-1, 10}, {-1, 0}, {0, -1}, {1, 0}};
    ASSERT_EQ(capsulePoints.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        expectNear(capsulePoints[i], expectedCapsule[i]);
    // 24 steps give 25 points per cap, 50 in all.
    EXPECT_EQ(capsule({0, 0}, {5, 5}, 2, 24).size(), 50u);
}

TEST(PadShapes, CountsBelowOneGiveEmptyLists) {
    EXPECT_TRUE(roundRect(0, 0, 10, 4, 3, 0, 0).empty());
    EXPECT_TRUE(capsule({0, 0}, {0, 10}, 1, 0).empty());
    EXPECT_TRUE(circle({0, 0}, 1, 0).empty());
    EXPECT_TRUE(circle({0, 0}, 1, -3).empty());
}

TEST(PadShapes, AreaIsTheSignedShoelaceSum) {
    std::vector<Point> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // A unit square gives 2, so the shoelace sum is not halved.
    EXPECT_DOUBLE_EQ(area(square), 2);
    std::reverse(square.begin(), square.end());
    EXPECT_DOUBLE_EQ(area(square), -2);
    EXPECT_EQ(area({}), 0);
}

TEST(PadShapes, ScoopProfile) {
    const PadModel model;
    EXPECT_EQ(scoopProfile(model, 0), 1);
    EXPECT_NEAR(scoopProfile(model, 33.65), 1, 1e-12); // where the rounded end begins
    // The scoop's edge at ±43.25 is already zero, on either side.
    EXPECT_EQ(scoopProfile(model, 43.25), 0);
    EXPECT_EQ(scoopProfile(model, -43.25), 0);
    EXPECT_EQ(scoopProfile(model, 100), 0);
    // From these numbers each rounded end spans 43.25 - 33.65 = 9.6 mm. Half way through it, 4.8
    // mm in, the profile is sqrt(1 - 0.5^2).
    EXPECT_NEAR(scoopProfile(model, 38.45), std::sqrt(0.75), 1e-12);
    EXPECT_NEAR(scoopProfile(model, -38.45), std::sqrt(0.75), 1e-12);
    // The cut below scales with the profile: 12.1 at the centre, and 12.1 * sqrt(0.75) half way
    // through an end.
    EXPECT_NEAR(scoopDepth(model, 0), 6.8, tightTolerance);
    EXPECT_NEAR(scoopCut(model, 0), 12.1, tightTolerance);
    EXPECT_NEAR(scoopCut(model, 38.45), 12.1 * std::sqrt(0.75), 1e-12);

    PadModel square = model;
    square.scoopEnds = 0; // no rounded ends, and nothing to divide by
    // Without rounded ends the profile is a step: 1 just inside the edge, 0 on it.
    EXPECT_EQ(scoopProfile(square, 43.2), 1);
    EXPECT_EQ(scoopProfile(square, 43.25), 0);
}

TEST(PadShapes, FrontSamples) {
    const std::vector<double> xs = frontXs(PadModel());
    // Two straight-edge ends plus 347 scoop samples from -43.25 to 43.25, 86.5 / 346 = 0.25 mm
    // apart.
    ASSERT_EQ(xs.size(), 349u);
    EXPECT_NEAR(xs[0], -158.6, tightTolerance);
    EXPECT_NEAR(xs[1], -43.25, tightTolerance);
    EXPECT_NEAR(xs[347], 43.25, tightTolerance);
    EXPECT_NEAR(xs[348], 158.6, tightTolerance);
    EXPECT_EQ(xs[174], 0); // sampled exactly on the centre line

    PadModel plain;
    plain.scoopWidth = 0;
    // With no scoop, or one wider than the ±158.6 straight front, only the two ends remain.
    EXPECT_EQ(frontXs(plain).size(), 2u);
    EXPECT_TRUE(scoopPolygon(plain).empty());
    PadModel tooWide;
    tooWide.scoopWidth = 400; // wider than the straight front edge
    EXPECT_EQ(frontXs(tooWide).size(), 2u);
}

TEST(PadShapes, DeckOutline) {
    const PadModel model;
    const std::vector<Vec3> flat = deckOutline(model, 0, false);
    // 391 = 349 front samples plus points 1 to 42 of the 44-point corner outline. Points 0 and 43
    // lie at ±158.6 on the front (-170.6 + 12) and are not repeated.
    ASSERT_EQ(flat.size(), 391u);
    for (std::size_t i = 0; i < 349; ++i)
        EXPECT_EQ(flat[i].y, 0);
    // Then through the front-right corner, around, and out of the front-left corner.
    expectNear(flat[349], roundRect(-170.6, 0, 341.2, 248.1, 12, 0, 10)[1]);
    expectNear(flat.back(), roundRect(-170.6, 0, 341.2, 248.1, 12, 0, 10)[42]);

    const std::vector<Vec3> notched = deckOutline(model, -3, true);
    ASSERT_EQ(notched.size(), 391u);
    // The notch pulls the centre sample 6.8 mm back, at the requested z.
    expectNear(notched[174], {0, 6.8, -3});
    expectNear(notched[0], {-158.6, 0, -3});
}

TEST(PadShapes, WallQuadsLeaveOutTheBackHalf) {
    const PadModel model;
    const std::vector<Quad> quads = wallQuads(model);
    // 391 edges around the outline, less the 21 between the 22 back-corner points.
    EXPECT_EQ(quads.size(), 370u);
    // Each quad is a top edge q[0] to q[1], dropped straight down to z = -20.
    for (const Quad& q : quads) {
        EXPECT_FALSE(q[0].y > model.deckDepth / 2 && q[1].y > model.deckDepth / 2);
        EXPECT_EQ(q[2].z, -20);
        EXPECT_EQ(q[3].z, -20);
        EXPECT_EQ(q[2].x, q[1].x);
        EXPECT_EQ(q[3].x, q[0].x);
    }
    // The front wall's top edge dips through the scoop.
    expectNear(quads[174][0], {0, 0, -12.1});
    expectNear(quads[0][0], {-158.6, 0, 0});
}

TEST(PadShapes, ScoopPolygon) {
    const std::vector<Vec3> polygon = scoopPolygon(PadModel());
    // 347 points run across the top, then 347 run back along the front face. There the cut reaches
    // 12.1 at index 347 + 173 = 520.
    ASSERT_EQ(polygon.size(), 694u);
    expectNear(polygon.front(), {-43.25, 0, 0});
    expectNear(polygon[173], {0, 6.8, 0});
    expectNear(polygon[347], {43.25, 0, 0});
    expectNear(polygon[520], {0, 0, -12.1});
    expectNear(polygon.back(), {-43.25, 0, 0});
}

} // namespace
} // namespace lumaret

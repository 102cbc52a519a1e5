/*
 * Checks how PadCamera maps pad millimetres into the view and back, for the flat hero and thumb
 * presets and the perspective icon presets. Pad points have their origin at the glass's top-left
 * corner, with y pointing down. point places them in the view, and padAt and unproject invert
 * that, answering nothing when no pad point exists. The remaining tests check that paths,
 * ellipses, slabs and deck parts come out as the expected polygons with consistent winding. Those
 * shapes are built from PadShapes outlines of the camera's model.
 */
#include "Kit/Drawing/PadCamera.h"

#include "Kit/Drawing/PadShapes.h"
#include "tests/Kit/Drawing/DrawingExpect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace lumaret {
namespace {

TEST(PadModel, DefaultsAndSensorOrigin) {
    const PadModel m;
    EXPECT_EQ(m.glass, (Size{160.1, 99.8}));
    EXPECT_EQ(m.sensor, (Size{157.8, 97.8}));
    // The origin is half of each size difference: (160.1 - 157.8) / 2 = 1.15 and (99.8 - 97.8) / 2
    // = 1.0.
    expectNear(m.sensorOrigin(), {1.15, 1.0});
    EXPECT_EQ(PadCamera::iconModel().glass, (Size{184, 116}));
    EXPECT_EQ(PadCamera::iconModel().deckThickness, 8);
    EXPECT_NE(PadCamera::iconModel(), m);
}

TEST(PadCamera, PresetFields) {
    const PadCamera& hero = PadCamera::hero();
    EXPECT_TRUE(hero.flat);
    EXPECT_EQ(hero.zoom, 2.4);
    EXPECT_EQ(hero.width, 624);
    EXPECT_NEAR(hero.front, 294.36, tightTolerance);
    EXPECT_EQ(hero.tilt, 36.5);
    EXPECT_EQ(hero.distance, 310);
    EXPECT_EQ(hero.model, PadModel());

    EXPECT_TRUE(PadCamera::thumb().flat);
    EXPECT_NEAR(PadCamera::thumb().front, 88.452, tightTolerance);

    const PadCamera& icon = PadCamera::icon();
    EXPECT_FALSE(icon.flat);
    EXPECT_EQ(icon.tilt, 28);
    EXPECT_EQ(icon.distance, 600);
    EXPECT_EQ(icon.model, PadCamera::iconModel());
    // icon() with no argument is the 1024-wide icon.
    EXPECT_EQ(icon, PadCamera::icon(1024));
    // front stays three quarters of the width: 384 of 512 here, and 768 of 1024 for the full icon
    // below.
    const PadCamera half = PadCamera::icon(512);
    EXPECT_NEAR(half.zoom, 2.07, tightTolerance);
    EXPECT_EQ(half.width, 512);
    EXPECT_EQ(half.front, 384);

    // The three-argument constructor gives a perspective camera with the default model and the
    // hero's tilt and distance.
    const PadCamera perspective(2, 300, 250);
    EXPECT_FALSE(perspective.flat);
    EXPECT_EQ(perspective.tilt, 36.5);
    EXPECT_EQ(perspective.distance, 310);
    EXPECT_EQ(perspective.model, PadModel());
}

TEST(PadCamera, HeroDrawsTheGlassWhereThePanelExpectsIt) {
    const PadCamera& hero = PadCamera::hero();
    expectNear(hero.point({80.05, 49.9}), {312, 141});
    // Traced: x = 312 - 80.05 * 2.4 = 119.88. y rises 2.4 per millimetre down the pad, so 141 -
    // 49.9 * 2.4 = 21.24.
    expectNear(hero.point({0, 0}), {119.88, 21.24});
    // From these numbers the glass's near edge lies 14 mm behind the deck front: 294.36 - 14 * 2.4
    // = 260.76.
    expectNear(hero.point({160.1, 99.8}), {504.12, 260.76});
    // At 0.68 per millimetre the glass centre lies 113.8 - 49.9 = 63.9 mm behind the front, so y =
    // 88.452 - 63.9 * 0.68 = 45.
    expectNear(PadCamera::thumb().point({80.05, 49.9}), {72, 45});
    // 0.68 points per millimetre.
    EXPECT_NEAR(PadCamera::thumb().point({10, 0}).x - PadCamera::thumb().point({0, 0}).x, 6.8,
                tightTolerance);
    // Height is dropped in a flat view, so the deck's front edge lands exactly on front.
    EXPECT_EQ(hero.deckFrontY(), hero.front);
}

TEST(PadCamera, FlatProjectionIgnoresHeight) {
    const PadCamera& hero = PadCamera::hero();
    EXPECT_EQ(hero.project(12, 34, 5), hero.project(12, 34, -20));
    EXPECT_EQ(hero.project(Vec3{12, 34, 5}), hero.project(12, 34, 0));
}

TEST(PadCamera, IconPerspective) {
    const PadCamera& icon = PadCamera::icon();
    // The deck's bottom front edge on the centre line is the reference.
    expectNear(icon.project(0, 0, -8), {512, 768});
    // Its top front edge lies above it.
    EXPECT_NEAR(icon.deckFrontY(), 754.9246864447689, 1e-9);
    // deckFrontY reports the top front edge (z = 0), about 13.08 points above the bottom edge at z
    // = -8.
    expectNear(icon.project(0, 0, 0), {512, icon.deckFrontY()});
    // Farther back is higher up the view and narrower.
    const Point nearLeft = icon.project(-50, 20, 0);
    const Point farLeft = icon.project(-50, 100, 0);
    EXPECT_LT(farLeft.y, nearLeft.y);
    EXPECT_GT(farLeft.x, nearLeft.x);
}

TEST(PadCamera, PadPointsRoundTripThroughTheView) {
    const std::vector<Point> points{{0, 0}, {80.05, 49.9}, {160.1, 99.8}, {-30, 140}, {12.5, 3}};
    for (const PadCamera& camera : {PadCamera::hero(), PadCamera::thumb(), PadCamera::icon(),
                                    PadCamera::icon(180), PadCamera(2, 400, 300)})
        for (Point p : points) {
            // padAt must undo point for flat and perspective cameras alike. This includes a small
            // 180-wide icon and points off the glass such as (-30, 140).
            const std::optional<Point> back = camera.padAt(camera.point(p));
            ASSERT_TRUE(back);
            expectNear(*back, p, 1e-9);
        }
}

TEST(PadCamera, FlatUnprojectAlwaysAnswers) {
    const PadCamera& hero = PadCamera::hero();
    const auto far = hero.unproject({-5000, 9000});
    ASSERT_TRUE(far);
    // The flat inverse has no range to check: x = (-5000 - 312) / 2.4, and y = (front - 9000) /
    // 2.4 measured back from the deck front.
    expectNear(*far, {(-5000 - 312) / 2.4, (294.36 - 9000) / 2.4});
}

TEST(PadCamera, PerspectiveUnprojectAboveTheHorizonIsNothing) {
    const PadCamera& icon = PadCamera::icon();
    // A point far above the view's horizon gives nothing from both calls, while a point inside the
    // view still answers.
    EXPECT_FALSE(icon.unproject({512, -1e6}));
    EXPECT_FALSE(icon.padAt({512, -1e6}));
    EXPECT_TRUE(icon.unproject({512, 600}));
}

TEST(PadCamera, ZeroZoomUnprojectsToNothing) {
    // With a zero zoom there is nothing to divide by, so neither camera kind can invert any point.
    for (const PadCamera& camera : {PadCamera::icon(0), PadCamera::topDown(0, 100, 50)}) {
        EXPECT_FALSE(camera.unproject({0, 0}));
        EXPECT_FALSE(camera.unproject({50, 10}));
        EXPECT_FALSE(camera.padAt({50, 10}));
    }
}

TEST(PadCamera, UnitPointsSpanTheSensor) {
    const PadCamera& hero = PadCamera::hero();
    expectNear(hero.padUnit({0, 0}), {1.15, 1.0});
    // 1.15 + 157.8 = 158.95 and 1.0 + 97.8 = 98.8. Unit points span the sensor, not the glass.
    expectNear(hero.padUnit({1, 1}), {158.95, 98.8});
    expectNear(hero.padUnit({0.5, 0.5}), {80.05, 49.9});
}

TEST(PadCamera, PathsAreOneClosedPolygon) {
    const PadCamera& hero = PadCamera::hero();
    // Empty input gives a path with no polygons, not one empty polygon.
    EXPECT_TRUE(hero.path(std::vector<Point>{}).isEmpty());
    EXPECT_TRUE(hero.path(std::vector<Vec3>{}).isEmpty());

    // A single point still makes one polygon of one point.
    const PolyPath single = hero.path(std::vector<Point>{{80.05, 49.9}});
    ASSERT_EQ(single.polygons.size(), 1u);
    ASSERT_EQ(single.polygons[0].size(), 1u);
    expectNear(single.polygons[0][0], {312, 141});

    const PolyPath model = hero.path(std::vector<Vec3>{{0, 0, 0}, {10, 0, 3}, {10, 10, 0}});
    ASSERT_EQ(model.polygons.size(), 1u);
    EXPECT_EQ(model.polygons[0], (std::vector<Point>{hero.project(0, 0, 0), hero.project(10, 0, 3),
                                                     hero.project(10, 10, 0)}));
}

TEST(PadCamera, EllipseBounds) {
    const PadCamera& hero = PadCamera::hero();
    // The centre maps to (312, 141) and the 5 mm radius to 12 points, giving the box 300, 129, 24,
    // 24.
    expectNear(hero.ellipse({80.05, 49.9}, 5), {300, 129, 24, 24});

    // In perspective: the box of the four projected extreme points.
    const PadCamera& icon = PadCamera::icon();
    const Point c{40, 30};
    const Rect r = icon.ellipse(c, 6);
    EXPECT_NEAR(r.x, icon.point({34, 30}).x, tightTolerance);
    EXPECT_NEAR(r.maxX(), icon.point({46, 30}).x, tightTolerance);
    EXPECT_NEAR(r.y, icon.point({40, 24}).y, tightTolerance);
    EXPECT_NEAR(r.maxY(), icon.point({40, 36}).y, tightTolerance);
    EXPECT_GT(r.width, 0);
    EXPECT_GT(r.height, 0);
}

TEST(PadCamera, SlabSidesAllWindOneWay) {
    for (const PadCamera& camera : {PadCamera::icon(), PadCamera(2, 400, 300)}) {
        const PadCamera::Slab slab = camera.glassSlab();
        ASSERT_EQ(slab.top.polygons.size(), 1u);
        // 44 is the size of a ten-step roundRect outline: 11 points on each of four arcs.
        EXPECT_EQ(slab.top.polygons[0].size(), 44u);
        ASSERT_EQ(slab.side.polygons.size(), 45u); // the bottom, then one quad per top edge
        EXPECT_EQ(slab.side.polygons[0].size(), 44u);
        for (const auto& polygon : slab.side.polygons)
            EXPECT_GE(PadShapes::area(polygon), 0);
    }
    // The top keeps the outline's own order: under this camera it winds the other way.
    EXPECT_LT(PadShapes::area(PadCamera::icon().glassSlab().top.polygons[0]), 0);
    // glassPath draws the same polygon as the slab's top.
    EXPECT_EQ(PadCamera::icon().glassSlab().top, PadCamera::icon().glassPath());
}

TEST(PadCamera, FlatSlabSideCoversTheTop) {
    const PadCamera& hero = PadCamera::hero();
    const PadCamera::Slab slab = hero.deckSlab();
    // The bottom outline, re-wound where needed, is the top's outline.
    std::vector<Point> top = slab.top.polygons[0];
    // The side's bottom polygon has non-negative area while the top keeps the outline's order, so
    // the top is re-wound before comparing.
    if (PadShapes::area(top) < 0)
        std::reverse(top.begin(), top.end());
    EXPECT_EQ(slab.side.polygons[0], top);
    // A flat camera drops height, so each side quad collapses onto its top edge and encloses no
    // area.
    for (std::size_t i = 1; i < slab.side.polygons.size(); ++i)
        EXPECT_NEAR(PadShapes::area(slab.side.polygons[i]), 0, 1e-6);
}

TEST(PadCamera, DeckScoopAndWallPaths) {
    const PadCamera& icon = PadCamera::icon();
    ASSERT_EQ(icon.deckPath().polygons.size(), 1u);
    // The deck path projects the notched deck outline, one view point per outline point.
    EXPECT_EQ(icon.deckPath().polygons[0].size(),
              PadShapes::deckOutline(icon.model, 0, true).size());
    EXPECT_EQ(icon.scoopPath().polygons.size(), 1u);
    const PolyPath walls = icon.wallPath();
    EXPECT_EQ(walls.polygons.size(), PadShapes::wallQuads(icon.model).size());
    for (const auto& quad : walls.polygons)
        EXPECT_GE(PadShapes::area(quad), 0);

    PadCamera plain = PadCamera::hero();
    plain.model.scoopWidth = 0;
    // Without a scoop there is nothing to draw, so scoopPath returns an empty path.
    EXPECT_TRUE(plain.scoopPath().isEmpty());
}

} // namespace
} // namespace lumaret

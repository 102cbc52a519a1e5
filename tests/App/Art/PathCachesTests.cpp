/*
 * Checks the shared path caches that the settings art draws from against the drawing kit.
 * HeroPaths::shared() and ThumbPaths::shared() each return one cached object, and
 * IconPaths::shared(side) returns one per side length. Each expected outline is rebuilt here from
 * PadCamera and PadLayout and compared exactly, and positions go through expectNear, so a change
 * in the camera or the layout must show up in the caches as well. The build counters let the tests
 * tell a cached answer from a fresh build.
 */
#include "App/UI/Settings/Art/HeroPaths.h"
#include "App/UI/Settings/Art/IconPaths.h"
#include "App/UI/Settings/Art/ThumbPaths.h"
#include "Kit/Drawing/PadShapes.h"
#include "tests/Kit/Drawing/DrawingExpect.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

// The far lip is a single open segment 30 units above the top-left puck centre (51.24 - 30 =
// 21.24), starting at that puck's x. The labels are mirrored: 312 - 237.48 = 386.52 - 312 = 74.52,
// and 141 - 84.84 = 195.16 - 141 = 56.16.
TEST(HeroPaths, PucksLipAndLabelsSitWhereThePictureExpects) {
    const HeroPaths& hero = HeroPaths::shared();
    expectNear(hero.puckCenters.at(Corner::topLeft), {149.88, 51.24});
    ASSERT_EQ(hero.farLip.points.polygons.size(), 1u);
    ASSERT_EQ(hero.farLip.points.polygons[0].size(), 2u);
    expectNear(hero.farLip.points.polygons[0][0], {149.88, 21.24});
    expectNear(hero.farLip.points.polygons[0][1], {474.12, 21.24});
    EXPECT_FALSE(hero.farLip.closed);

    expectNear(hero.labelCenter.at(Edge::left), {237.48, 141});
    expectNear(hero.labelCenter.at(Edge::right), {386.52, 141});
    expectNear(hero.labelCenter.at(Edge::top), {312, 84.84});
    expectNear(hero.labelCenter.at(Edge::bottom), {312, 195.16});
    for (Corner corner : allCases<Corner>())
        EXPECT_FALSE(hero.puckFar.at(corner));
}

// Every rail piece is the camera's projection of the layout's rail outline: the body at offset 0,
// the ring at 2.2 and the light ring at 1.2, all with 24 as the last argument. Each glow must
// equal its touch glow.
TEST(HeroPaths, OutlinesAreTheKitsProjectedOutlines) {
    const HeroPaths& hero = HeroPaths::shared();
    const PadCamera& camera = PadCamera::hero();
    EXPECT_EQ(hero.camera, camera);
    EXPECT_EQ(hero.glass.points, camera.glassSlab().top);
    EXPECT_EQ(hero.side.points, camera.glassSlab().side);
    for (Edge edge : allCases<Edge>()) {
        const RailArt& rail = hero.rails.at(edge);
        EXPECT_EQ(rail.body.points, camera.path(hero.layout.railOutline(edge, 0, 24)));
        EXPECT_EQ(hero.glows.at(edge), hero.touchGlows.at(edge));
        EXPECT_EQ(hero.rings.at(edge).points, camera.path(hero.layout.railOutline(edge, 2.2, 24)));
        EXPECT_EQ(hero.ringsLight.at(edge).points,
                  camera.path(hero.layout.railOutline(edge, 1.2, 24)));
        // railBounds is compared with Qt's own bounding box of the built path, so the cached
        // rectangle cannot drift from what is painted.
        const QRectF qtBounds = rail.body.path.boundingRect();
        expectNear(hero.railBounds.at(edge),
                   {qtBounds.x(), qtBounds.y(), qtBounds.width(), qtBounds.height()});
    }
    // The painter path carries exactly the Kit's points.
    const QPainterPath& body = hero.rails.at(Edge::left).body.path;
    // This is 50 outline points plus one element that closes the outline. Extra curve or move
    // elements in the built path would change the count.
    ASSERT_EQ(body.elementCount(), 50 + 1);
    const Point first = hero.rails.at(Edge::left).body.points.polygons[0][0];
    EXPECT_EQ(body.elementAt(0).x, first.x);
    EXPECT_EQ(body.elementAt(0).y, first.y);
    // Winding fill keeps overlapping parts of the projected outline filled. Qt's default odd-even
    // rule would cut them out.
    EXPECT_EQ(body.fillRule(), Qt::WindingFill);
    EXPECT_EQ(hero.pucks.at(Corner::bottomRight).points.polygons[0].size(), 48u);
}

// grad runs along a rail between the ends of its covered span, and rim runs across it from the
// glass edge inward. Both are set in flat pad coordinates and then projected, so the expected
// points pass through camera.point too.
TEST(HeroPaths, RailAxesRunAlongAndAcrossEachRail) {
    const HeroPaths& hero = HeroPaths::shared();
    const PadCamera& camera = PadCamera::hero();
    // The left rail: x = 6 + 6.5, from (1 - 0.56) * 99.8 / 2 + 6.5 down.
    const RailArt& left = hero.rails.at(Edge::left);
    expectNear(left.grad.first, camera.point({12.5, 28.456}));
    expectNear(left.grad.second, camera.point({12.5, 99.8 - 28.456}));
    expectNear(left.rim.first, camera.point({6, 49.9}));
    expectNear(left.rim.second, camera.point({19, 49.9}));
    // The bottom rail: across runs from the back of the rail to its front.
    const RailArt& bottom = hero.rails.at(Edge::bottom);
    // The glass is 99.8 tall, so the bottom rim spans y 80.8 to 93.8 at x = 160.1 / 2 = 80.05.
    expectNear(bottom.rim.first, camera.point({80.05, 99.8 - 19}));
    expectNear(bottom.rim.second, camera.point({80.05, 99.8 - 6}));
}

// The right footprint of each width is a round rectangle of radius 3 around the layout's
// footprint, projected. Its axis runs across it from the glass's right side (x = 160.1) to the
// footprint's inner side at half its height. The top one runs from y = 0 down to its maxY at half
// its width.
TEST(HeroPaths, FootprintsAndTheirAxesFollowEachEdgeWidth) {
    const HeroPaths& hero = HeroPaths::shared();
    const PadCamera& camera = PadCamera::hero();
    for (EdgeWidth width : allCases<EdgeWidth>()) {
        const PadLayout lw(width, 13, 6, 0.56);
        const Rect f = lw.footprint(Edge::right);
        std::vector<Point> outline;
        // Only x and y are kept, and each Vec3's z is dropped before projecting.
        for (const Vec3& p : PadShapes::roundRect(f.x, f.y, f.width, f.height, 3, 0, 10))
            outline.push_back({p.x, p.y});
        EXPECT_EQ(hero.footprints.at(width).at(Edge::right).points, camera.path(outline));
        const ArtAxis axis = hero.footGrad.at(width).at(Edge::right);
        expectNear(axis.first, camera.point({160.1, f.y + f.height / 2}));
        expectNear(axis.second, camera.point({f.x, f.y + f.height / 2}));
        const ArtAxis top = hero.footGrad.at(width).at(Edge::top);
        const Rect ft = lw.footprint(Edge::top);
        expectNear(top.first, camera.point({ft.x + ft.width / 2, 0}));
        expectNear(top.second, camera.point({ft.x + ft.width / 2, ft.maxY()}));
    }
}

// Bands sit flush on their edge and are centred along it, with a depth of 16 for narrow, 25 for
// medium and 36 for wide. For example, the medium top band starts at 33.222 and is 93.656 wide,
// and 33.222 + 93.656 / 2 = 80.05 is the glass's middle. The narrow left band is centred the same
// way on 19.956 + 59.888 / 2 = 49.9.
TEST(ThumbPaths, BandsArePressedAgainstTheirEdges) {
    const ThumbPaths& thumb = ThumbPaths::shared();
    EXPECT_EQ(thumb.camera, PadCamera::thumb());
    expectNear(thumb.bands.at(EdgeWidth::medium).at(Edge::top).rect, {33.222, 0, 93.656, 25});
    expectNear(thumb.bands.at(EdgeWidth::narrow).at(Edge::left).rect, {0, 19.956, 16, 59.888});
    const Rect wideRight = thumb.bands.at(EdgeWidth::wide).at(Edge::right).rect;
    EXPECT_NEAR(wideRight.x, 160.1 - 36, tightTolerance);
    EXPECT_NEAR(wideRight.width, 36, tightTolerance);
    const Rect bottom = thumb.bands.at(EdgeWidth::narrow).at(Edge::bottom).rect;
    EXPECT_NEAR(bottom.y, 99.8 - 16, tightTolerance);
    EXPECT_NEAR(bottom.height, 16, tightTolerance);

    const ThumbPaths::Band& band = thumb.bands.at(EdgeWidth::medium).at(Edge::top);
    // The band axis crosses the band at the centre x, from the edge at y = 0 to its inner side at
    // y = 25.
    expectNear(band.axis.first, thumb.camera.point({80.05, 0}));
    expectNear(band.axis.second, thumb.camera.point({80.05, 25}));
    EXPECT_EQ(band.path.points.polygons[0].size(), 44u);
}

TEST(ThumbPaths, RailsUseEachWidthsThickness) {
    const ThumbPaths& thumb = ThumbPaths::shared();
    const std::pair<EdgeWidth, double> cases[] = {
        {EdgeWidth::narrow, 6}, {EdgeWidth::medium, 13}, {EdgeWidth::wide, 21}};
    // Only the second layout argument changes with width (6, 13, 21), and 6 and 0.56 stay fixed.
    // Each cached bottom rail must equal a RailArt built directly, and the streamed thickness
    // names the failing case.
    for (const auto& [width, thickness] : cases) {
        const PadLayout lw(width, thickness, 6, 0.56);
        EXPECT_EQ(thumb.rails.at(width).at(Edge::bottom), RailArt(thumb.camera, lw, Edge::bottom))
            << thickness;
    }
    // 0.68 / 2.4 ≈ 0.2833.
    EXPECT_NEAR(ThumbPaths::scale(), 0.68 / 2.4, tightTolerance);
}

TEST(PathCaches, SharedValuesAreBuiltOnce) {
    const HeroPaths& hero = HeroPaths::shared();
    const ThumbPaths& thumb = ThumbPaths::shared();
    // The counts are read after the first calls, so builds made earlier in the process do not
    // matter. Repeated calls must return the same address and build nothing more.
    const int heroBuilds = HeroPaths::buildCount();
    const int thumbBuilds = ThumbPaths::buildCount();
    EXPECT_EQ(&HeroPaths::shared(), &hero);
    EXPECT_EQ(&ThumbPaths::shared(), &thumb);
    EXPECT_EQ(HeroPaths::buildCount(), heroBuilds);
    EXPECT_EQ(ThumbPaths::buildCount(), thumbBuilds);
}

TEST(IconPaths, MemoisedPerSide) {
    // Asking for 97.25 twice costs one build, and 97.5 costs one more. This relies on neither side
    // having been requested earlier in the process. Side 103 may already be cached, so only its
    // identity and scale are checked: 4.14 × 103 = 426.42, / 1024 ≈ 0.41643, / 2.4 ≈ 0.17351.
    const int before = IconPaths::buildCount();
    const IconPaths& first = IconPaths::shared(97.25);
    EXPECT_EQ(IconPaths::buildCount(), before + 1);
    const IconPaths& again = IconPaths::shared(97.25);
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(IconPaths::buildCount(), before + 1);
    IconPaths::shared(97.5);
    EXPECT_EQ(IconPaths::buildCount(), before + 2);

    const IconPaths& icon = IconPaths::shared(103);
    EXPECT_EQ(&IconPaths::shared(103), &icon);
    EXPECT_NEAR(icon.scale, 4.14 * 103 / 1024 / 2.4, tightTolerance);
    EXPECT_NEAR(icon.scale, 0.1735, 1e-4);
}

TEST(IconPaths, DeckAndRailsComeFromTheIconCamera) {
    const IconPaths& icon = IconPaths::shared(103);
    const PadCamera camera = PadCamera::icon(103);
    const PadCamera::Slab deck = camera.deckSlab();
    EXPECT_EQ(icon.top.points, deck.top);
    EXPECT_EQ(icon.side.points, deck.side);

    PadLayout layout(EdgeWidth::medium, 18, 9, 0.72);
    layout.model = PadCamera::iconModel();
    ASSERT_EQ(icon.rails.size(), 4u);
    // Side rails cover 72 % of the glass height, the others 56 % of its width.
    const PadLayout::Rail left = layout.rail(Edge::left);
    // The span from a to b plus 2 r must equal the covered length: 0.72 × 116 = 83.52 here, and
    // 0.56 × 184 = 103.04 for the bottom rail. Each rail's grad must start at its projected a.
    EXPECT_NEAR(left.b.y - left.a.y + 2 * left.r, 0.72 * 116, tightTolerance);
    const PadLayout::Rail bottom = layout.rail(Edge::bottom);
    EXPECT_NEAR(bottom.b.x - bottom.a.x + 2 * bottom.r, 0.56 * 184, tightTolerance);
    for (Edge edge : allCases<Edge>()) {
        EXPECT_EQ(icon.rails.at(edge), RailArt(camera, layout, edge));
        expectNear(icon.rails.at(edge).grad.first, camera.point(layout.rail(edge).a));
    }
}

} // namespace
} // namespace lumaret

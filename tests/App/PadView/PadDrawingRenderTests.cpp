/*
 * Checks PadDrawing's pixels through PictureFixture's render, at device pixel ratios 1 and 2. The
 * drawing reads a clock the tests move by hand, so settle() jumps it one second to finish
 * animations. Probe points are given in glass millimetres, mapped with view and sampled with at.
 * The tests compare luminance or saturation before and after a change, against fixed margins. The
 * tests cover hover lighting, the pause fade, a finger's glow and core, and how often each cached
 * layer is repainted.
 */
#include "PictureFixture.h"

#include "App/UI/Settings/PadView/PadViewGeometry.h"

#include <gtest/gtest.h>

namespace lumaret::test {
namespace {

// Rendered at device pixel ratio 1 and 2; probes sit at points the hero camera
// projects from glass millimetres.
class PadDrawingRender : public PictureFixture, public ::testing::TestWithParam<double> {
protected:
    // The drawing starts with no hover and not paused.
    PadDrawingRender() { drawing.setInputs(inputs(std::nullopt, false)); }

    // The mode is derived from the hover through PadViewModel::modeFor, so hover and mode always
    // agree.
    static PadDrawingInputs inputs(std::optional<PadRegion> hover, bool paused) {
        return {ActionLayout::standard(), EdgeWidth::medium, PadViewModel::modeFor(hover), hover,
                paused};
    }
    QImage shot() { return render(drawing, GetParam()); }
    // Lets every animation finish.
    void settle() { clock += 1; }

    double clock = 0;
    PadDrawing drawing{feed, [this] { return clock; }};
    const PadLayout layout = PadViewGeometry::layout(EdgeWidth::medium);
};

// On an edge's ring: the rail's centre line plus its radius plus the ring's 2.2 mm.
Point onRing(const PadLayout& layout, Edge edge) {
    const PadLayout::Rail rail = layout.rail(edge);
    const double out = rail.r + 2.2;
    const Point mid{(rail.a.x + rail.b.x) / 2, (rail.a.y + rail.b.y) / 2};
    // The offset points away from the pad: left lies at smaller x, right at larger x, bottom at
    // larger y and top at smaller y.
    switch (edge) {
    case Edge::left:
        return {mid.x - out, mid.y};
    case Edge::right:
        return {mid.x + out, mid.y};
    case Edge::bottom:
        return {mid.x, mid.y + out};
    case Edge::top:
        return {mid.x, mid.y - out};
    }
    // Only reached for an Edge value outside the four cases.
    return mid;
}

Point railMiddle(const PadLayout& layout, Edge edge) {
    const PadLayout::Rail rail = layout.rail(edge);
    return {(rail.a.x + rail.b.x) / 2, (rail.a.y + rail.b.y) / 2};
}

TEST_P(PadDrawingRender, TheHoveredEdgesRingLights) {
    const QImage before = shot();
    drawing.setInputs(inputs(PadRegion::edge(Edge::right), false));
    settle();
    const QImage after = shot();
    const QPointF right = view(onRing(layout, Edge::right));
    const QPointF left = view(onRing(layout, Edge::left));
    // The hovered ring must brighten by more than 40 while the opposite ring stays within 2.
    EXPECT_GT(luminance(at(after, right)) - luminance(at(before, right)), 40);
    EXPECT_NEAR(luminance(at(after, left)), luminance(at(before, left)), 2)
        << "the other edges stay dark";
}

TEST_P(PadDrawingRender, AHoveredCornersPuckRingLightsAndTheRailsGrey) {
    const Point puck = layout.cornerCenter(Corner::topRight);
    const QPointF ring = view({puck.x + PadLayout::puckRing, puck.y});
    const QPointF rail = view(railMiddle(layout, Edge::right));
    const QImage before = shot();
    ASSERT_GT(saturation(at(before, rail)), 40) << "a rail with an action shows its colours";

    drawing.setInputs(inputs(PadRegion::corner(Corner::topRight), false));
    // The rail greys without settle(), so a hover's mode change takes effect in the very next
    // frame.
    EXPECT_LT(saturation(at(shot(), rail)), 8) << "grey at once when only the mode changes";
    settle();
    const QImage after = shot();
    EXPECT_GT(luminance(at(after, ring)) - luminance(at(before, ring)), 40);
    const QPointF otherRing = view({layout.cornerCenter(Corner::topLeft).x - PadLayout::puckRing,
                                    layout.cornerCenter(Corner::topLeft).y});
    EXPECT_NEAR(luminance(at(after, otherRing)), luminance(at(before, otherRing)), 2);
}

TEST_P(PadDrawingRender, PausingGreysTheRailsAlongTheCurve) {
    const QPointF rail = view(railMiddle(layout, Edge::left));
    const int colourful = saturation(at(shot(), rail));
    drawing.setInputs(inputs(std::nullopt, true));
    // A twentieth of a second into the pause, saturation must lie strictly between the colourful
    // and the settled values, so pausing fades the rails gradually.
    clock += 0.05;
    const int halfway = saturation(at(shot(), rail));
    settle();
    const int paused = saturation(at(shot(), rail));
    EXPECT_GT(colourful, 40);
    EXPECT_LT(paused, 6);
    EXPECT_LT(halfway, colourful);
    EXPECT_GT(halfway, paused);
}

TEST_P(PadDrawingRender, AFingerInTheLeftBandGlowsOnTheLeftRailWithADotAtItsPoint) {
    const QPointF finger(0.02, 0.5);
    const Point mm = PadViewGeometry::millimetres(finger, layout.model);
    ASSERT_TRUE(PadViewGeometry::holds(layout.band(Edge::left), mm));
    // Beside the rail, above the spot under the finger: only the glow reaches it.
    const PadLayout::Rail rail = layout.rail(Edge::left);
    // 1.5 mm outside the left rail's edge and 18 mm above the finger; the matching probe mirrors
    // it beside the right rail.
    const QPointF glow = view({rail.a.x + rail.r + 1.5, mm.y - 18});
    const QPointF rightGlow = view({layout.rail(Edge::right).a.x - rail.r - 1.5, mm.y - 18});
    const QImage before = shot();

    rest({finger});
    const QImage after = shot();
    EXPECT_GT(saturation(at(after, glow)) - saturation(at(before, glow)), 15);
    EXPECT_NEAR(saturation(at(after, rightGlow)), saturation(at(before, rightGlow)), 2);
    EXPECT_GT(luminance(at(after, view(mm))), 200) << "the finger's core";
    EXPECT_LT(luminance(at(before, view(mm))), 120);
}

TEST_P(PadDrawingRender, HoverAndFingersRepaintNoCachedLayerOnceShown) {
    const auto hover = [&](std::optional<PadRegion> region) {
        drawing.setInputs(inputs(region, false));
        shot();
        settle();
        shot();
    };
    shot();
    // The first shot paints the pad body exactly once.
    EXPECT_EQ(drawing.repaints().body, 1);
    // A lit layer is painted the first time it shows, and kept.
    hover(PadRegion::edge(Edge::left));
    hover(PadRegion::corner(Corner::topLeft));
    hover(std::nullopt);
    rest({{0.02, 0.5}});
    shot();
    rest({});
    shot();
    const PadDrawing::Repaints warm = drawing.repaints();

    // After the first round has shown every lit layer once, repeating it must leave every counter
    // unchanged.
    hover(PadRegion::edge(Edge::left));
    hover(PadRegion::corner(Corner::topLeft));
    hover(std::nullopt);
    rest({{0.02, 0.4}});
    shot();
    EXPECT_EQ(drawing.repaints(), warm);

    // A light appearance repaints the body and the rails once more, but not the glows.
    appearance->set({.dark = false});
    shot();
    const PadDrawing::Repaints light = drawing.repaints();
    EXPECT_EQ(light.body, 2) << "a new appearance repaints the pad";
    EXPECT_EQ(light.rails, warm.rails + 1);
    EXPECT_EQ(light.glows, warm.glows) << "the hover glows keep their fixed edge colours";
}

// Each test runs once at device pixel ratio 1.0 and once at 2.0.
INSTANTIATE_TEST_SUITE_P(DevicePixelRatio, PadDrawingRender, ::testing::Values(1.0, 2.0));

} // namespace
} // namespace lumaret::test

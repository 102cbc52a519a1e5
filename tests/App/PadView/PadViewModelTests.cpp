/*
 * Checks how the pad drawing's look is derived from its inputs: action layout, edge width, the
 * mode that follows the hovered row, the pause, and the dark palette. Each layer of the look holds
 * a target value and a duration in seconds, and the cases pin both, including the neutral style of
 * a region without an action and what pausing and reduce motion change. The model's helpers for
 * mode, pixel size and symbol size are checked last.
 */
#include "App/UI/Settings/Theme/PadPalette.h"
#include "App/UI/Settings/PadView/PadViewModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumaret {
namespace {

// Palette fields such as footHover are read back from this resolved palette, so the expectations
// hold whatever numbers it carries.
const PadPalette dark = PadPalette::resolve(ColorScheme::dark, ColorSchemeContrast::standard, false);

// The standard layout minus the top edge and one corner: an edge and a corner
// without an action.
ActionLayout layout() {
    ActionLayout l = ActionLayout::standard();
    l.edges.erase(Edge::top);
    l.corners[Corner::topLeft] = CornerAction::none;
    return l;
}

// The mode is derived from the hover through modeFor, so a hovered corner always runs in corner
// mode.
PadDrawingLook lookFor(std::optional<PadRegion> hover, bool paused, bool reduce = false,
                       std::optional<bool> pausedBefore = std::nullopt) {
    const PadDrawingInputs in{layout(), EdgeWidth::medium, PadViewModel::modeFor(hover), hover,
                              paused};
    return PadDrawingLook::make(in, dark, reduce, pausedBefore);
}

TEST(PadDrawingLook, EveryLayerFollowsLayoutModeHoverAndPause) {
    const auto right = indexOf(Edge::right);
    const auto top = indexOf(Edge::top);
    const auto topRight = indexOf(Corner::topRight);
    struct Case {
        const char* name;
        std::optional<PadRegion> hover;
        bool paused;
        double foot, glow, ring;     // of the hovered (or right) edge
        double touch, rails, grey;   // whole layers
        double puckRing, puck, dots; // of the top-right corner
    };
    // Pausing greys the rails fully, halves their opacity, hides the touch glows, halves the pucks
    // and dims the finger dots to 0.35; corner mode drops the touch glows to 0.4 and gives the
    // rails the palette's corner opacity and greyscale.
    for (const Case& c : std::vector<Case>{
             {"nothing hovered", std::nullopt, false, 0, 0, 0, 1, 1, 0, 0, 1, 1},
             {"assigned edge", PadRegion::edge(Edge::right), false, dark.footHover, dark.glowHover,
              1, 1, 1, 0, 0, 1, 1},
             {"paused with assigned edge", PadRegion::edge(Edge::right), true, dark.footHover, 0,
              1, 0, 0.5, 1, 0, 0.5, 0.35},
             {"corner", PadRegion::corner(Corner::topRight), false, 0, 0, 0, 0.4,
              dark.cornersRailOpacity, dark.cornersRailGrayscale, 1, 1, 1},
             {"paused corner", PadRegion::corner(Corner::topRight), true, 0, 0, 0, 0,
              0.5 * dark.cornersRailOpacity, 1, 1, 0.5, 0.35},
         }) {
        SCOPED_TRACE(c.name);
        const PadDrawingLook look = lookFor(c.hover, c.paused);
        EXPECT_EQ(look.footprint[right].value, c.foot);
        EXPECT_EQ(look.glow[right].value, c.glow);
        EXPECT_EQ(look.ring[right].value, c.ring);
        EXPECT_EQ(look.touchGlows.value, c.touch);
        // Rails use a floating tolerance because the paused corner expects a product, 0.5 times
        // the palette's opacity.
        EXPECT_DOUBLE_EQ(look.rails.value, c.rails);
        EXPECT_EQ(look.railsGrayscale.value, c.grey);
        EXPECT_EQ(look.puckRing[topRight].value, c.puckRing);
        EXPECT_EQ(look.puck[topRight].value, c.puck);
        EXPECT_EQ(look.fingers.value, c.dots);
        // Finger spots show in every case except a hovered corner.
        EXPECT_EQ(look.fingerSpots, !(c.hover && c.hover->isCorner()));
        EXPECT_EQ(look.footprint[top].value, 0) << "other edges stay dark";
    }
}

TEST(PadDrawingLook, AnEdgeOrCornerWithoutAnActionShowsItsNeutralStyle) {
    const PadDrawingLook look = lookFor(PadRegion::edge(Edge::top), false);
    // The top edge has no entry in this layout, so it shows the neutral hover footprint,
    // uncoloured.
    EXPECT_EQ(look.footprint[indexOf(Edge::top)].value, dark.footNeutralHover);
    EXPECT_FALSE(look.footprintColored[indexOf(Edge::top)]);
    EXPECT_EQ(look.glow[indexOf(Edge::top)].value, 0) << "no glow without an action";
    EXPECT_EQ(look.ring[indexOf(Edge::top)].value, 1);
    EXPECT_EQ(look.assignedDisc[indexOf(Corner::topLeft)].value, 0);
    EXPECT_EQ(look.unassignedDisc[indexOf(Corner::topLeft)].value, 1);
    // A corner whose action is none shows the plus symbol.
    EXPECT_EQ(PadViewModel::dotSymbol(PadViewModel::action(layout(), Corner::topLeft)), "plus");
}

TEST(PadDrawingLook, DurationsFollowThePartsAndReduceMotion) {
    // Footprint, glow, ring and puck ring take 0.2 s; rails, pucks and the paused greyscale take
    // 0.3 s; touch glows, finger dots and the disc swap apply at once.
    const PadDrawingLook look = lookFor(PadRegion::edge(Edge::right), true, false, false);
    EXPECT_EQ(look.footprint[0].seconds, 0.2);
    EXPECT_EQ(look.glow[0].seconds, 0.2);
    EXPECT_EQ(look.ring[0].seconds, 0.2);
    EXPECT_EQ(look.puckRing[0].seconds, 0.2);
    EXPECT_EQ(look.rails.seconds, 0.3);
    EXPECT_EQ(look.puck[0].seconds, 0.3);
    EXPECT_EQ(look.railsGrayscale.seconds, 0.3) << "pausing greys along the curve";
    EXPECT_EQ(look.touchGlows.seconds, 0);
    EXPECT_EQ(look.fingers.seconds, 0);
    EXPECT_EQ(look.assignedDisc[0].seconds, 0);

    EXPECT_EQ(lookFor(PadRegion::corner(Corner::topLeft), false, false, false).railsGrayscale.seconds,
              0)
        << "the corner mode greys at once";
    // Reduce motion brings each of these nonzero durations to 0.1.
    const PadDrawingLook reduced = lookFor(PadRegion::edge(Edge::right), true, true, false);
    EXPECT_EQ(reduced.rails.seconds, 0.1);
    EXPECT_EQ(reduced.ring[0].seconds, 0.1);
    EXPECT_EQ(reduced.railsGrayscale.seconds, 0.1);
}

TEST(PadViewModel, ModePxAndSymbolSizes) {
    EXPECT_EQ(PadViewModel::modeFor(std::nullopt), PadMode::edges);
    EXPECT_EQ(PadViewModel::modeFor(PadRegion::edge(Edge::left)), PadMode::edges);
    EXPECT_EQ(PadViewModel::modeFor(PadRegion::corner(Corner::bottomLeft)), PadMode::corners);
    // px gives one device pixel in points for a ratio, capped at 1: a ratio of 2 gives 0.5, while
    // 0.5 and 0 both give 1.
    EXPECT_EQ(PadViewModel::px(2), 0.5);
    EXPECT_EQ(PadViewModel::px(0.5), 1);
    EXPECT_EQ(PadViewModel::px(0), 1);
    // The sizes are ninths of 13: none is 13 * 10/9 = 14.444, mute 13 * 11/9 = 15.889 but 13 with
    // the flag set, and lock screen with the flag 13 * 8/9 = 11.556.
    EXPECT_NEAR(PadViewModel::symbolSize(CornerAction::none, false), 14.444, 1e-3);
    EXPECT_NEAR(PadViewModel::symbolSize(CornerAction::mute, false), 15.889, 1e-3);
    EXPECT_NEAR(PadViewModel::symbolSize(CornerAction::mute, true), 13.0, 1e-3);
    EXPECT_NEAR(PadViewModel::symbolSize(CornerAction::playPause, false), 13.0, 1e-3);
    EXPECT_NEAR(PadViewModel::symbolSize(CornerAction::lockScreen, true), 11.556, 1e-3);
}

} // namespace
} // namespace lumaret

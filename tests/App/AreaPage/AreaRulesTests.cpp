/*
 * Tests the pure rules of the Area page. They cover how an EdgeSpan reads as text, that a whole
 * span is stored as no entry, and which edges count as assigned. They also cover RangeSliderModel:
 * mapping knobs between pixels and fractions, keeping drags and key steps within a 0.2 gap and the
 * 0–1 ends, and naming the knobs and reading their values.
 */
#include "App/UI/Settings/AreaPage/AreaPageModel.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

TEST(AreaPageRules, SpansAreDescribedInWholePercentRoundedAway) {
    // Percentages round half away from zero: 0.125 gives 12.5, then 13; 0.875 gives 87.5, then 88.
    // The text is the same for every edge.
    const std::pair<EdgeSpan, std::string> table[] = {
        {EdgeSpan::whole(), "Whole edge"},
        {EdgeSpan(0.2, 0.6), "20% to 60%"},
        {EdgeSpan(0.125, 0.5), "13% to 50%"},
        {EdgeSpan(0.125, 0.875), "13% to 88%"},
        {EdgeSpan(0, 0.5), "0% to 50%"},
        {EdgeSpan(0.5, 1), "50% to 100%"},
    };
    for (const auto& [span, text] : table)
        for (const Edge edge : allCases<Edge>())
            EXPECT_EQ(AreaPageRules::describe(span, edge), text);
}

// withSpan stores a partial span and erases the entry for a whole one, so the settings compare
// equal to the defaults again.
TEST(AreaPageRules, AWholeSpanRemovesTheEntry) {
    LumaretSettings settings;
    EXPECT_EQ(AreaPageRules::span(settings, Edge::left), EdgeSpan::whole());
    settings = AreaPageRules::withSpan(settings, Edge::left, EdgeSpan(0.2, 0.6));
    EXPECT_EQ(settings.spans.at(Edge::left), EdgeSpan(0.2, 0.6));
    EXPECT_EQ(AreaPageRules::span(settings, Edge::left), EdgeSpan(0.2, 0.6));
    settings = AreaPageRules::withSpan(settings, Edge::left, EdgeSpan(0, 1));
    EXPECT_FALSE(settings.spans.contains(Edge::left));
    EXPECT_EQ(settings, LumaretSettings());
}

TEST(AreaPageRules, AnEdgeHasAnActionOnlyWithAnEntryOtherThanNone) {
    LumaretSettings settings;
    // A none entry and a missing entry both count as unassigned.
    settings.layout.edges[Edge::left] = SlideAction::none;
    settings.layout.edges.erase(Edge::top);
    settings.layout.edges[Edge::right] = SlideAction::volume;
    EXPECT_FALSE(AreaPageRules::assigned(settings, Edge::left));
    EXPECT_FALSE(AreaPageRules::assigned(settings, Edge::top));
    EXPECT_TRUE(AreaPageRules::assigned(settings, Edge::right));
}

TEST(RangeSliderModel, KnobsMapAlongTheTravel) {
    const RangeSliderModel slider; // 292 wide, knob 16
    // Travel is width minus knob, 292 − 16 = 276, and knob centres run from 8 to 284. fraction
    // clamps pixels outside that range to 0 and 1. barWidth is span length times travel, so 0.2 ×
    // 276 = 55.2.
    EXPECT_EQ(slider.travel(), 276);
    EXPECT_EQ(slider.centre(0), 8);
    EXPECT_EQ(slider.centre(1), 284);
    EXPECT_EQ(slider.fraction(8), 0);
    EXPECT_EQ(slider.fraction(-40), 0);
    EXPECT_EQ(slider.fraction(284), 1);
    EXPECT_EQ(slider.fraction(400), 1);
    EXPECT_DOUBLE_EQ(slider.fraction(8 + 138), 0.5);
    EXPECT_NEAR(slider.barWidth(EdgeSpan(0.4, 0.6)), 55.2, 1e-9);
    EXPECT_EQ(slider.barWidth(EdgeSpan::whole()), 276);
    EXPECT_DOUBLE_EQ(slider.barCentre(EdgeSpan(0.2, 0.6)), slider.centre(0.4));
    // Never narrower than the track is high.
    EXPECT_EQ((RangeSliderModel{20, 16}.barWidth(EdgeSpan(0.4, 0.6))), 4);
}

TEST(RangeSliderModel, DraggingKeepsTheMinimumGapAndTheEnds) {
    const RangeSliderModel slider;
    // Dragging the start to 0.9 stops at 0.7 − 0.2 = 0.5, and dragging the end to 0.1 stops at 0.3
    // + 0.2 = 0.5. Pixels beyond the track clamp to the ends, and both ends at their limits make
    // the span whole.
    const EdgeSpan span(0.3, 0.7);
    // Past the other knob: stopped 0.2 before it.
    EXPECT_EQ(slider.dragged(span, true, slider.centre(0.9)), EdgeSpan(0.7 - 0.2, 0.7));
    EXPECT_EQ(slider.dragged(span, false, slider.centre(0.1)), EdgeSpan(0.3, 0.3 + 0.2));
    // Beyond the ends.
    EXPECT_EQ(slider.dragged(span, true, -50), EdgeSpan(0, 0.7));
    EXPECT_EQ(slider.dragged(span, false, 500), EdgeSpan(0.3, 1));
    EXPECT_TRUE(slider.dragged(slider.dragged(span, true, -50), false, 500).isWhole());
    // A press without movement puts the knob's centre under the pointer.
    EXPECT_NEAR(slider.dragged(span, true, slider.centre(0.25)).start, 0.25, 1e-12);
}

TEST(RangeSliderModel, KeyboardStepsAddFiveHundredthsWithinTheGap) {
    // A step moves the knob 0.05 from where it is, without snapping, then the gap and ends cap it.
    // The start of 0.3–0.5 cannot rise, since 0.3 already equals 0.5 − 0.2.
    const std::tuple<EdgeSpan, bool, int, EdgeSpan> table[] = {
        {EdgeSpan(0.3, 0.5), true, +1, EdgeSpan(0.3, 0.5)},   // capped at end - 0.2
        {EdgeSpan(0, 0.2), false, -1, EdgeSpan(0, 0.2)},      // capped at start + 0.2
        {EdgeSpan(0.33, 0.9), true, -1, EdgeSpan(0.33 - 0.05, 0.9)}, // not snapped to 0.05
        {EdgeSpan(0.2, 0.6), false, +1, EdgeSpan(0.2, 0.6 + 0.05)},
        {EdgeSpan(0, 0.6), true, -1, EdgeSpan(0, 0.6)},       // clamped at the end
        {EdgeSpan(0.2, 0.6), true, 0, EdgeSpan(0.2, 0.6)},    // no direction
    };
    for (const auto& [span, startKnob, direction, expected] : table) {
        const EdgeSpan result = RangeSliderModel::adjusted(span, startKnob, direction);
        EXPECT_NEAR(result.start, expected.start, 1e-12);
        EXPECT_NEAR(result.end, expected.end, 1e-12);
    }
}

TEST(RangeSliderModel, KnobsNameTheirEndsAndReadInPercent) {
    // Knobs of vertical edges are top and bottom ends, and those of horizontal edges left and
    // right. Values read as whole percent, rounded as in describe.
    EXPECT_EQ(RangeSliderModel::knobLabel("Left edge", true, true), "Left edge, top end");
    EXPECT_EQ(RangeSliderModel::knobLabel("Left edge", true, false), "Left edge, bottom end");
    EXPECT_EQ(RangeSliderModel::knobLabel("Bottom edge", false, true), "Bottom edge, left end");
    EXPECT_EQ(RangeSliderModel::knobLabel("Bottom edge", false, false), "Bottom edge, right end");
    EXPECT_EQ(RangeSliderModel::knobValue(0.125), "13 percent");
    EXPECT_EQ(RangeSliderModel::knobValue(0.5), "50 percent");
    EXPECT_EQ(RangeSliderModel::knobValue(0.4), "40 percent");
}

} // namespace
} // namespace lumaret

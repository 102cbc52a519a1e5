#include "Kit/LumaretSettings.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

TEST(Geometry, DefaultRecordGivesTheDefaultGeometry) {
    EXPECT_EQ(LumaretSettings().geometry(157.8, 97.8), GestureGeometry());
    const GestureGeometry g;
    EXPECT_EQ(g.padWidthMM, 157.8);
    EXPECT_EQ(g.padHeightMM, 97.8);
    EXPECT_EQ(g.cornerMM, 14);
    EXPECT_EQ(g.activationMM, 3);
    EXPECT_EQ(g.axisRatio, 1.6);
    EXPECT_EQ(g.tapMaxDuration, 0.28);
    EXPECT_EQ(g.tapMaxMoveMM, 2.5);
    EXPECT_EQ(g.doubleTapGap, 0.4);
}

TEST(Geometry, EdgeWidthSetsOnlyTheBands) {
    struct Case {
        EdgeWidth width;
        double side, bottom, top;
    };
    const Case cases[] = {{EdgeWidth::narrow, 8, 7, 6},
                          {EdgeWidth::medium, 11, 10, 8},
                          {EdgeWidth::wide, 15, 13, 11}};
    for (const Case& c : cases) {
        LumaretSettings settings;
        settings.edgeWidth = c.width;
        GestureGeometry want(130, 80);
        want.sideBandMM = c.side;
        want.bottomBandMM = c.bottom;
        want.topBandMM = c.top;
        EXPECT_EQ(settings.geometry(130, 80), want) << toString(c.width);
        EXPECT_EQ(bandsMM(c.width), (BandDepths{c.side, c.bottom, c.top}));
    }
}

TEST(Geometry, OnlyLimitedSpansReachTheRecognizer) {
    LumaretSettings settings;
    settings.spans[Edge::left] = EdgeSpan(0, 1);
    settings.spans[Edge::right] = EdgeSpan(0.2, 1);
    settings.spans[Edge::top] = EdgeSpan(0, 0.8);
    // Assigned directly, outside the normalised range: still whole.
    settings.spans[Edge::bottom].start = -0.5;
    settings.spans[Edge::bottom].end = 1.5;
    const GestureGeometry g = settings.geometry(157.8, 97.8);
    EXPECT_EQ(g.spans, (std::map<Edge, EdgeSpan>{{Edge::right, EdgeSpan(0.2, 1)},
                                                 {Edge::top, EdgeSpan(0, 0.8)}}));
    EXPECT_EQ(settings.spans.size(), 4u);
}

TEST(Geometry, HapticStrengthTitlesAndOrder) {
    EXPECT_EQ(allCases<HapticStrength>().front(), HapticStrength::light);
    EXPECT_EQ(title(HapticStrength::strong), "Strong");
    EXPECT_EQ(allCases<EdgeWidth>().back(), EdgeWidth::wide);
}

} // namespace
} // namespace lumaret

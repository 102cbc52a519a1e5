/*
 * Tests how a settings record becomes the gesture geometry handed to the recognizer. The pad size
 * passes straight through, and the edge-width choice sets only the three band depths. Every zone
 * is capped so it fits a small pad, and only spans narrower than a whole edge are passed on. Each
 * test builds a LumaretSettings, changes a member, calls geometry(width, height) and compares the
 * result with a GestureGeometry built by hand.
 */
#include "Kit/LumaretSettings.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

TEST(Geometry, DefaultRecordGivesTheDefaultGeometry) {
    // The default record must produce exactly a default-constructed geometry. The checks that
    // follow pin those defaults, including the 157.8 by 97.8 mm pad size.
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
    // Depths are listed as side, bottom and top in mm. On a 150 by 90 pad none of them reaches the
    // caps checked in the next test: the wide bottom band of 13 stays under 0.15 × 90 = 13.5. So
    // only the band fields differ from GestureGeometry(150, 90).
    const Case cases[] = {{EdgeWidth::narrow, 8, 7, 6},
                          {EdgeWidth::medium, 11, 10, 8},
                          {EdgeWidth::wide, 15, 13, 11}};
    for (const Case& c : cases) {
        LumaretSettings settings;
        settings.edgeWidth = c.width;
        GestureGeometry want(150, 90);
        want.sideBandMM = c.side;
        want.bottomBandMM = c.bottom;
        want.topBandMM = c.top;
        EXPECT_EQ(settings.geometry(150, 90), want) << toString(c.width);
        EXPECT_EQ(bandsMM(c.width), (BandDepths{c.side, c.bottom, c.top}));
    }
    // With no edge width set, the medium depths coincide with GestureGeometry's own band defaults.
    EXPECT_EQ(LumaretSettings().geometry(130, 80), GestureGeometry(130, 80));
}

TEST(Geometry, ZonesOnASmallPadAreCappedToItsSize) {
    struct Case {
        const char* pad;
        double width, height;
        EdgeWidth edgeWidth;
        double side, bottom, top, corner;
    };
    // The expected values fit two caps: each band is at most 15% of the pad dimension it is
    // measured along, width for the side band and height for the others, and the corner is at most
    // 30% of the shorter side. On 41.29 by 22.71 the side band becomes 0.15 × 41.29 = 6.1935 and
    // the corner 0.3 × 22.71 = 6.813, so narrow and medium give the same result there. On 69 by 50
    // the corner stays 14 because 0.3 × 50 = 15.
    const Case cases[] = {
        {"ordinary", 112.56, 62.09, EdgeWidth::medium, 11, 9.3135, 8, 14},
        {"taken for 69 x 50", 69, 50, EdgeWidth::medium, 10.35, 7.5, 7.5, 14},
        {"41 x 23", 41.29, 22.71, EdgeWidth::medium, 6.1935, 3.4065, 3.4065, 6.813},
        {"41 x 23, narrow", 41.29, 22.71, EdgeWidth::narrow, 6.1935, 3.4065, 3.4065, 6.813},
        {"ordinary, wide", 130, 80, EdgeWidth::wide, 15, 12, 11, 14},
        {"tall and narrow", 30, 120, EdgeWidth::medium, 4.5, 10, 8, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pad);
        LumaretSettings settings;
        settings.edgeWidth = c.edgeWidth;
        const GestureGeometry g = settings.geometry(c.width, c.height);
        EXPECT_NEAR(g.sideBandMM, c.side, 1e-9);
        EXPECT_NEAR(g.bottomBandMM, c.bottom, 1e-9);
        EXPECT_NEAR(g.topBandMM, c.top, 1e-9);
        EXPECT_NEAR(g.cornerMM, c.corner, 1e-9);
        // Opposite zones never meet.
        EXPECT_LT(2 * g.cornerMM, std::min(c.width, c.height));
        EXPECT_LT(g.bottomBandMM + g.topBandMM, c.height);
        EXPECT_EQ(g.activationMM, GestureGeometry().activationMM);
    }
}

TEST(Geometry, OnlyLimitedSpansReachTheRecognizer) {
    LumaretSettings settings;
    // Whole spans are left out of g.spans, including one assigned outside 0..1 without
    // normalisation. geometry does not touch the record's own map of four entries.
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
    // Pins the case order that allCases yields and one display title.
    EXPECT_EQ(allCases<HapticStrength>().front(), HapticStrength::light);
    EXPECT_EQ(title(HapticStrength::strong), "Strong");
    EXPECT_EQ(allCases<EdgeWidth>().back(), EdgeWidth::wide);
}

} // namespace
} // namespace lumaret

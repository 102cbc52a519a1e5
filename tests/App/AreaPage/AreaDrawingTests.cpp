/*
 * Checks AreaSpanLook::make, which turns an action layout, an edge width, the stored spans and an
 * optional hovered edge into one drawing description per edge: its band, the span drawn inside it,
 * the fade axis, fill strength and stroke opacity.
 */
#include "App/UI/Settings/AreaPage/AreaPageDrawingModel.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

// Left and right have actions. Bottom maps to none and top is absent, so both count as unassigned.
const ActionLayout layout({{Edge::left, SlideAction::brightness},
                           {Edge::right, SlideAction::volume},
                           {Edge::bottom, SlideAction::none}},
                          {});

TEST(AreaSpanLook, WithoutStoredSpansEveryEdgeWithAnActionCoversItsWholeBand) {
    const auto looks = AreaSpanLook::make(layout, EdgeWidth::medium, {}, std::nullopt);
    for (const AreaSpanLook& look : looks) {
        const bool assigned = look.edge == Edge::left || look.edge == Edge::right;
        EXPECT_EQ(look.assigned, assigned) << toString(look.edge);
        if (assigned) {
            ASSERT_TRUE(look.span);
            EXPECT_EQ(*look.span, look.band);
            EXPECT_EQ(look.fillStrength, 0.65);
            EXPECT_EQ(look.strokeOpacity, 0.8);
        } else {
            EXPECT_FALSE(look.span) << "an edge without an action shows only its faint band";
        }
    }
    // The medium left band: from the glass edge to the sensor edge plus 11 mm.
    EXPECT_EQ(looks[0].band.x, 0);
    // The medium width is the 1.15 mm from glass to sensor plus 11 mm.
    EXPECT_NEAR(looks[0].band.width, 1.15 + 11, 1e-9);
    EXPECT_EQ(looks[0].band.height, 99.8);
}

TEST(AreaSpanLook, ASpanCoversItsPartOfTheBandAndFadesInwardFromTheGlassEdge) {
    const std::map<Edge, EdgeSpan> spans{{Edge::left, EdgeSpan(0.3, 0.7)},
                                         {Edge::bottom, EdgeSpan(0.2, 0.6)}};
    const auto looks = AreaSpanLook::make(layout, EdgeWidth::medium, spans, Edge::left);
    const AreaSpanLook& left = looks[0];
    ASSERT_TRUE(left.span);
    // The fraction applies to a 97.8 mm run starting 1.0 mm down: 1.0 + 0.3 × 97.8 = 30.34 and 1.0
    // + 0.7 × 97.8 = 69.46.
    EXPECT_NEAR(left.span->y, 1.0 + 0.3 * 97.8, 1e-9);
    EXPECT_NEAR(left.span->maxY(), 1.0 + 0.7 * 97.8, 1e-9);
    EXPECT_EQ(left.span->x, 0);
    EXPECT_EQ(left.span->width, left.band.width);
    const double midY = left.span->y + left.span->height / 2;
    // The axis runs at mid-height from the glass edge, x 0, inward to the span's far side.
    EXPECT_EQ(left.axis, (ArtAxis{{0, midY}, {left.span->maxX(), midY}}));
    EXPECT_EQ(left.fillStrength, 0.85) << "hovered";
    EXPECT_EQ(left.strokeOpacity, 1.0);

    const AreaSpanLook& right = looks[1];
    ASSERT_TRUE(right.span);
    // With no stored span the right edge covers its whole band, and its axis starts at the right
    // glass edge, x 160.1.
    EXPECT_EQ(right.axis.first.x, 160.1) << "from the right glass edge inward";
    EXPECT_EQ(right.axis.second.x, right.span->x);
    EXPECT_EQ(right.fillStrength, 0.65);

    EXPECT_FALSE(looks[2].span) << "a span stored for an edge without an action is not drawn";
}

} // namespace
} // namespace lumaret

/*
 * Renders the HUD's panel through HUDFixture at device pixel ratios 1 and 2, and probes pixels at
 * points of a HUDLayout computed from the same model. These checks cover the backdrop with and
 * without a compositor, how much of the level bar is filled, the clear margin, and the cut of a
 * long title after two lines. isInk matches a pixel against the panel's text colour, so it finds
 * the filled part of the bar. A last test checks HUDView::filledWidth directly with a table of
 * levels.
 */
#include "App/UI/HUDBackdrop.h"
#include "App/UI/HUDView.h"
#include "tests/App/HUD/HUDFixture.h"

#include <QColor>
#include <QImage>

#include <cmath>

namespace lumaret {
namespace {

// Renders at a device pixel ratio and probes pixels at points of the layout.
class HUDRenderTest : public test::HUDFixture, public ::testing::WithParamInterface<qreal> {
protected:
    qreal ratio() const { return GetParam(); }

    // The layout is rebuilt from the model with the panel's title font, so its bar rectangle is
    // where the panel drew it.
    QImage renderedLevel(double level) {
        hud->show(HUD::Kind::brightness(), level);
        layout = HUDLayout::make(hud->model(), HUDLayout::titleFont());
        return render(*hud->panel(), ratio());
    }

    // The pixel under a point of the box's content (the panel adds its margin).
    QColor at(const QImage& image, qreal x, qreal y) const {
        // Points are offset by the margin, then scaled and floored: at ratio 2, content point 30
        // is pixel floor(2 * (30 + HUD::margin)).
        const int px = static_cast<int>(std::floor((x + HUD::margin) * ratio()));
        const int py = static_cast<int>(std::floor((y + HUD::margin) * ratio()));
        return image.pixelColor(px, py);
    }
    bool isInk(const QImage& image, qreal x, qreal y) const {
        const QColor ink = hud->panel()->palette().color(QPalette::WindowText);
        const QColor pixel = at(image, x, y);
        // A pixel counts as ink within 40 of the text colour's lightness and with alpha above 200.
        // This lets edge pixels differ slightly without counting the track or backdrop.
        return std::abs(pixel.lightness() - ink.lightness()) < 40 && pixel.alpha() > 200;
    }

    HUDLayout layout;
};

TEST_P(HUDRenderTest, WithoutACompositorTheBoxIsOpaqueInsideItsShapeAndClearOutside) {
    // Both cases render the same box. Only the alpha expected inside the shape differs.
    for (const bool composites : {true, false}) {
        SCOPED_TRACE(composites ? "compositing" : "no compositor");
        compositing->set(composites);
        const QImage image = renderedLevel(0.5);
        // Beside the top edge past the corner's curve; the box's own corner,
        // outside the curve; the window's margin.
        const QColor inside = at(image, 30, 2);
        // Point (1, 1) lies inside the box's bounds but outside its rounded corner, and (-6, -6)
        // lies in the window's margin. Both must stay fully clear.
        EXPECT_EQ(at(image, 1, 1).alpha(), 0);
        EXPECT_EQ(at(image, -6, -6).alpha(), 0);
        if (composites)
            EXPECT_NEAR(inside.alphaF(), HUDBackdrop::opacity, 0.02);
        else
            EXPECT_EQ(inside.alpha(), 255) << "no clear pixel inside the window's shape";
    }
}

// At level 0 there is no ink anywhere on the bar, but the track is still drawn.
TEST_P(HUDRenderTest, LevelZeroShowsOnlyTheTrack) {
    const QImage image = renderedLevel(0);
    ASSERT_TRUE(layout.bar);
    const QRectF bar = *layout.bar;
    EXPECT_FALSE(isInk(image, bar.left() + 2, bar.center().y()));
    EXPECT_FALSE(isInk(image, bar.center().x(), bar.center().y()));
    // The track itself is there: darker than the backdrop above the bar.
    EXPECT_LT(at(image, bar.center().x(), bar.center().y()).lightness(),
              at(image, bar.center().x(), bar.top() - 3).lightness());
}

// A level of 0.001 would fill 0.2 of 200 points, but it is raised to a 4-point capsule: ink at 2
// points, none at 6.
TEST_P(HUDRenderTest, TinyLevelShowsAFourPointCapsule) {
    const QImage image = renderedLevel(0.001);
    const QRectF bar = *layout.bar;
    EXPECT_TRUE(isInk(image, bar.left() + 2, bar.center().y()));
    EXPECT_FALSE(isInk(image, bar.left() + 6, bar.center().y()));
}

// The probes sit 3 points on each side of the bar's midpoint.
TEST_P(HUDRenderTest, HalfLevelFillsHalfTheBar) {
    const QImage image = renderedLevel(0.5);
    const QRectF bar = *layout.bar;
    EXPECT_TRUE(isInk(image, bar.left() + bar.width() / 2 - 3, bar.center().y()));
    EXPECT_FALSE(isInk(image, bar.left() + bar.width() / 2 + 3, bar.center().y()));
}

// A level above 1 is clamped, so the fill ends at the bar's right edge and not past it.
TEST_P(HUDRenderTest, LevelAboveOneFillsTheWholeBar) {
    const QImage image = renderedLevel(1.3);
    const QRectF bar = *layout.bar;
    EXPECT_TRUE(isInk(image, bar.right() - 2, bar.center().y()));
    EXPECT_FALSE(isInk(image, bar.right() + 2, bar.center().y()));
}

TEST_P(HUDRenderTest, MarginAroundTheBoxStaysClear) {
    const QImage image = renderedLevel(0.5);
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
    // The image covers the whole panel, margin included, scaled by the ratio.
    EXPECT_EQ(image.size(), hud->panel()->size() * ratio());
}

// The title is set directly on the model to force a cut. The box must stop at two lines ending in
// an ellipsis (U+2026), and its height must be paddingTop + 2 lines + paddingBottom, rounded up.
TEST_P(HUDRenderTest, TextLongerThanTwoLinesIsCutAtTheEndOfTheSecond) {
    HUDModel model;
    model.update(HUDKind::notice(Notice::actionUnavailable), std::nullopt);
    model.title.set("A notice far longer than the box, which keeps going and going and going "
                    "well past the second line of text");
    HUDView view(model);
    view.resize(view.fittingSize());
    const HUDLayout& text = view.currentLayout();

    ASSERT_EQ(text.titleLines.size(), 2u);
    EXPECT_TRUE(text.titleLines[1].endsWith(QChar(0x2026)));
    const qreal expected = HUDLayout::paddingTop + 2 * text.lineHeight + HUDLayout::paddingBottom;
    EXPECT_EQ(view.height(), static_cast<int>(std::ceil(expected)));

    QImage image(view.size() * ratio(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio());
    // On a white background, any pixel with lightness below 128 is text.
    image.fill(Qt::white);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Ink on both lines of the text column, none below them.
    const auto inkInBand = [&](qreal top, qreal bottom) {
        for (int y = static_cast<int>(top * ratio()); y < static_cast<int>(bottom * ratio()); ++y)
            for (int x = static_cast<int>(text.titleRect.left() * ratio());
                 x < static_cast<int>(text.titleRect.right() * ratio()); ++x)
                if (image.pixelColor(x, y).lightness() < 128)
                    return true;
        return false;
    };
    const qreal top = text.titleRect.top();
    EXPECT_TRUE(inkInBand(top, top + text.lineHeight));
    EXPECT_TRUE(inkInBand(top + text.lineHeight, top + 2 * text.lineHeight));
    // The band starts one point below the second line, so glyph edges on the boundary row are not
    // counted.
    EXPECT_FALSE(inkInBand(top + 2 * text.lineHeight + 1, view.height()));
}

INSTANTIATE_TEST_SUITE_P(DevicePixelRatio, HUDRenderTest, ::testing::Values(1.0, 2.0));

// With a 200-point bar, width is level times 200, so 0.5 gives 100. Any level above 0 gets at
// least 4, so both 0.001 and 0.01 give 4. Levels above 1 clamp to 200, and negative levels and NaN
// give 0.
TEST(HUDView, FilledWidthFollowsTheLevelWithAFloor) {
    struct Case {
        double level;
        qreal width;
    };
    const Case cases[] = {{0, 0},     {-0.2, 0}, {0.001, 4}, {0.01, 4},
                          {0.5, 100}, {1, 200},  {1.3, 200}, {std::nan(""), 0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(HUDView::filledWidth(c.level, 200), c.width) << c.level;
}

} // namespace
} // namespace lumaret

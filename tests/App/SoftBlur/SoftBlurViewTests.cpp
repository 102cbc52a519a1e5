/*
 * Tests SoftBlurView, a blurred-glass panel: its cached fade masks, the strip pass that retunes a
 * layer tree from the view's fields, and painting the wash and blurred backdrop through the mask.
 * The mask tests fix how a view height maps to a core radius and to a square image at device pixel
 * ratio 2, with one image shared by each radius. The strip fixture builds a 600 by 500 view and
 * drains events in SetUp, so each test starts from a settled view. Appearance and parent changes
 * are expected to restrip only on the next event pass, never at once.
 */
#include "App/UI/Panel/ControlCenterGlass.h"
#include "App/UI/Panel/GlassKnob.h"
#include "App/UI/Panel/SoftBlurView.h"
#include "Platform/Appearance/FakeAppearanceSource.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace lumaret {
namespace {

// The fade straight from its definition: the square root of the normal
// distribution function with mean 115 points and deviation 49 points.
int expectedAlpha(double d, double edge) {
    // Distances at or past the edge lie outside the fading band and read as full alpha.
    if (d >= edge)
        return 255;
    // The normal distribution function written with erfc. At d = 0, z = -115/49 ≈ -2.35 and phi ≈
    // 0.0095, so sqrt(phi) · 255 ≈ 24.8, which rounds to 25; at d = 115, phi = 0.5 gives about
    // 180.
    const double phi = 0.5 * std::erfc(-(d - 115) / (49 * std::sqrt(2.0)));
    return static_cast<int>(std::lround(std::sqrt(phi) * 255));
}

// One row per view height: the expected core radius, the mask's side in points and its width in
// device pixels, which is twice the side.
struct MaskCase {
    double height;
    int core;
    double side;
    int pixels;
};

TEST(SoftBlurMask, SizeFollowsTheCoreRadius) {
    // The rows bear out side = 315 + 2 · core and core = (height − 315) / 2 rounded down, clamped
    // to 20..60. For height 400: (400 − 315) / 2 = 42.5 gives 42, side 399 and 798 pixels.
    const MaskCase cases[] = {
        {2, 20, 355, 710},   {300, 20, 355, 710}, {356, 20, 355, 710},  {357, 21, 357, 714},
        {400, 42, 399, 798}, {435, 60, 435, 870}, {2000, 60, 435, 870},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(SoftBlurView::coreRadius(c.height), c.core);
        const QImage& mask = SoftBlurView::mask(c.height);
        EXPECT_EQ(mask.width(), c.pixels);
        EXPECT_EQ(mask.height(), c.pixels);
        EXPECT_EQ(mask.devicePixelRatio(), 2);
        // Side in points is pixel width over the ratio: 710 / 2 = 355.
        EXPECT_DOUBLE_EQ(mask.width() / mask.devicePixelRatio(), c.side);
    }
}

// mask() hands back a reference into a cache keyed by core radius, so every height that clamps to
// 20 yields the same object.
TEST(SoftBlurMask, HeightsWithOneCoreRadiusShareOneImage) {
    const QImage& a = SoftBlurView::mask(300);
    const QImage& b = SoftBlurView::mask(301);
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
    EXPECT_EQ(SoftBlurView::mask(10).cacheKey(), a.cacheKey());
    EXPECT_NE(SoftBlurView::mask(400).cacheKey(), a.cacheKey());
    // NaN and negative heights fall to the minimum radius, and a huge height falls to the maximum.
    EXPECT_EQ(SoftBlurView::coreRadius(std::nan("")), 20);
    EXPECT_EQ(SoftBlurView::coreRadius(-5), 20);
    EXPECT_EQ(SoftBlurView::coreRadius(1e300), 60);
}

TEST(SoftBlurMask, AlphaFadesTowardLeftRightAndBottomOnly) {
    for (const int core : {20, 42, 60}) {
        SCOPED_TRACE(core);
        // A height of 2 · (157 + core) + 1 makes coreRadius return exactly this core.
        const QImage& mask = SoftBlurView::mask(2 * (157 + core) + 1);
        const int n = mask.width();
        // Each fading side fades over 157 + core points.
        const double edge = 157 + core;
        const auto alpha = [&](int x, int y) {
            return qAlpha(mask.pixel(x, y));
        };
        // Outermost pixel of a fading side.
        EXPECT_EQ(alpha(0, 0), 25);
        EXPECT_EQ(alpha(n - 1, 0), 25);
        EXPECT_EQ(alpha(n / 2, n - 1), 25);
        // The top edge is reached at full strength.
        EXPECT_EQ(alpha(n / 2, 0), 255);
        // About 115 points in.
        EXPECT_EQ(alpha(229, 0), expectedAlpha(114.75, edge));
        EXPECT_NEAR(alpha(229, 0), 181, 1);
        // The last fading pixel, then the two middle ones.
        const int last = static_cast<int>(2 * edge) - 1;
        EXPECT_EQ(alpha(last, 0), expectedAlpha(edge - 0.25, edge));
        EXPECT_EQ(alpha(last + 1, 0), 255);
        EXPECT_EQ(alpha(last + 2, 0), 255);
        EXPECT_LT(alpha(last + 3, 0), 255);
        // The colour channels stay zero, so only alpha carries the mask.
        EXPECT_EQ(qRed(mask.pixel(n / 2, n / 2)), 0);
        // A corner that fades both ways multiplies the two profiles.
        const double f0 = SoftBlurView::profile(0, core);
        // The bottom-left corner fades both horizontally and from the bottom, so its alpha is the
        // single-side profile squared.
        EXPECT_EQ(alpha(0, n - 1), static_cast<int>(std::lround(f0 * f0 * 255)));
    }
    // These are the last fading pixels for cores 20 (edge 177) and 60 (edge 217). A wider band
    // leaves them closer to full.
    EXPECT_EQ(qAlpha(SoftBlurView::mask(300).pixel(353, 0)), 241);
    EXPECT_EQ(qAlpha(SoftBlurView::mask(435).pixel(433, 0)), 253);
}

// With no system glass, each knob reports its fallback value.
TEST(GlassTuning, NoSystemGlassSoTheKnobsFallBack) {
    EXPECT_FALSE(ControlCenterGlass::glass().has_value());
    EXPECT_EQ(fallback(GlassKnob::blurRadius), 30);
    EXPECT_EQ(fallback(GlassKnob::washAlpha), 0.1);
}

class SoftBlurViewStrip : public ::testing::Test {
protected:
    void SetUp() override {
        view = std::make_unique<SoftBlurView>(QRect(0, 0, 600, 500));
        // Drains events queued while the view was built, so no pending strip runs inside a test.
        QCoreApplication::processEvents();
    }
    BackdropLayer& named(const char* name) {
        // The named layer must exist in the current tree.
        return *view->layer()->find(QString::fromLatin1(name));
    }

    // Held for the whole test; its set() raises an appearance change.
    AppearanceOverride appearance;
    std::unique_ptr<SoftBlurView> view;
};

TEST_F(SoftBlurViewStrip, StartsWithItsFieldsAndNoLayers) {
    EXPECT_EQ(view->wash, 0.2);
    EXPECT_EQ(view->radius, 30);
    EXPECT_EQ(view->saturation, 1);
    EXPECT_EQ(view->backdropScale, 1);
    EXPECT_EQ(view->layer(), nullptr);
    // A strip with no layer tree makes nothing.
    view->strip();
    EXPECT_EQ(view->layer(), nullptr);
}

TEST_F(SoftBlurViewStrip, ShowingMakesTheLayersAndRetunesThem) {
    view->radius = 44;
    view->saturation = 1.3;
    view->backdropScale = 0.5;
    // Showing builds the tree and strips it with the fields set above.
    view->show();
    ASSERT_NE(view->layer(), nullptr);
    EXPECT_EQ(named("backdrop").value("filters.gaussianBlur.inputRadius"), 44);
    EXPECT_EQ(named("backdrop").value("filters.colorSaturate.inputAmount"), 1.3);
    EXPECT_EQ(named("backdrop").value("scale"), 0.5);
    // The strip hides the tone and tint layers but keeps the backdrop.
    EXPECT_TRUE(named("tone").hidden);
    EXPECT_TRUE(named("desktop tint").hidden);
    EXPECT_FALSE(named("backdrop").hidden);
    ASSERT_TRUE(named("fill").backgroundColor.has_value());
    // In the light appearance, the fill is white at the wash's alpha.
    EXPECT_EQ(*named("fill").backgroundColor, QColor::fromRgbF(1, 1, 1, 0.2f));
}

TEST_F(SoftBlurViewStrip, ScaleIsSetOnlyWhenPresentAndTaken) {
    view->setLayer(SoftBlurView::makeLayerTree());
    // With no scale set, the strip leaves the tree's scale at 1.
    view->backdropScale.reset();
    view->radius = 12;
    view->strip();
    EXPECT_EQ(named("backdrop").value("scale"), 1);
    EXPECT_EQ(named("backdrop").value("filters.gaussianBlur.inputRadius"), 12);

    // A layer that does not take a scale keeps 1 even when a value is set.
    named("backdrop").respondsToSetScale = false;
    view->backdropScale = 0.25;
    view->strip();
    EXPECT_EQ(named("backdrop").value("scale"), 1);
}

// A root with another name and a nested "Fill" with a capital F are not matched. A layer lacking a
// key path gets no value made for it.
TEST_F(SoftBlurViewStrip, MissingKeyPathsAndOtherLayersAreLeftAlone) {
    auto root = std::make_unique<BackdropLayer>(QStringLiteral("other"));
    auto& backdrop = root->addSublayer(std::make_unique<BackdropLayer>(QStringLiteral("backdrop")));
    auto& nested = backdrop.addSublayer(std::make_unique<BackdropLayer>(QStringLiteral("Fill")));
    view->setLayer(std::move(root));
    view->strip();
    EXPECT_FALSE(backdrop.value("filters.gaussianBlur.inputRadius").has_value());
    EXPECT_FALSE(nested.backgroundColor.has_value());
    EXPECT_FALSE(view->layer()->hidden);
}

TEST_F(SoftBlurViewStrip, AppearanceChangeRetintsOnTheNextPass) {
    view->setLayer(SoftBlurView::makeLayerTree());
    view->wash = 0.1;
    view->strip();
    EXPECT_EQ(named("fill").backgroundColor->red(), 255);

    // The retint waits for the event loop, so the fill is still white until events are processed.
    appearance.set({.dark = true});
    EXPECT_EQ(named("fill").backgroundColor->red(), 255);
    QCoreApplication::processEvents();
    EXPECT_EQ(*named("fill").backgroundColor, QColor::fromRgbF(0, 0, 0, 0.1f));
}

TEST_F(SoftBlurViewStrip, APendingStripOutlivesNoView) {
    view->setLayer(SoftBlurView::makeLayerTree());
    appearance.set({.dark = true});
    view->setPalette(QPalette(Qt::black));
    // The strip queued by the appearance and palette changes must not touch the view once it is
    // destroyed; the test passes by not crashing.
    view.reset();
    QCoreApplication::processEvents();
    SUCCEED();
}

TEST_F(SoftBlurViewStrip, MovingToAnotherParentRestripsOnTheNextPass) {
    view->setLayer(SoftBlurView::makeLayerTree());
    QWidget parent;
    // Reparenting does not restrip at once; the tone layer hides only after the event pass.
    view->setParent(&parent);
    EXPECT_FALSE(named("tone").hidden);
    QCoreApplication::processEvents();
    EXPECT_TRUE(named("tone").hidden);
    // Detached so the parent's destructor does not delete a view the fixture's unique_ptr owns.
    view->setParent(nullptr);
}

// The wash through the mask, at device pixel ratio 1 and 2.
TEST_F(SoftBlurViewStrip, WashIsDrawnThroughTheMask) {
    // Height 500 gives core 60 and edge 157 + 60 = 217, as used below.
    const int height = 500;
    view->setLayer(SoftBlurView::makeLayerTree());
    view->wash = 0.4;
    view->strip();
    view->setMaskImage(SoftBlurView::mask(height));
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        // The image is sized in device pixels; the ratio lets painting work in points.
        QImage image(QSize(600, height) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        view->paint(painter);
        painter.end();
        const auto alphaAt = [&](qreal x, qreal y) {
            return qAlpha(image.pixel(int(x * ratio), int(y * ratio)));
        };
        // 0.4 · 255 = 102.
        const int full = int(std::lround(0.4 * 255));
        // Middle of the top edge: full strength; the sides and bottom fade.
        EXPECT_NEAR(alphaAt(300, 1), full, 2);
        EXPECT_NEAR(alphaAt(300, 250), full, 2);
        // Outermost points fade to the mask's 25, scaled by the wash: 0.4 · 25 = 10.
        EXPECT_NEAR(alphaAt(0.25, 250), 0.4 * 25, 2);
        EXPECT_NEAR(alphaAt(599.75, 250), 0.4 * 25, 2);
        EXPECT_NEAR(alphaAt(300, 499.75), 0.4 * 25, 2);
        EXPECT_NEAR(alphaAt(114.75, 1), 0.4 * expectedAlpha(114.75, 217), 3);
        // A light wash is white.
        EXPECT_EQ(qRed(image.pixel(int(300 * ratio), int(250 * ratio))), full);
    }
}

// Smaller than its mask: the mask's caps shrink to meet, each side fades once.
TEST_F(SoftBlurViewStrip, ViewSmallerThanItsMaskFadesEachSideOnce) {
    // At 300 points, the view is smaller than the 355-point side of mask(300).
    view->setGeometry(0, 0, 300, 300);
    view->setLayer(SoftBlurView::makeLayerTree());
    view->wash = 1;
    view->strip();
    view->setMaskImage(SoftBlurView::mask(300));
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view->paint(painter);
    painter.end();
    EXPECT_GE(qAlpha(image.pixel(150, 0)), 235);
    EXPECT_NEAR(qAlpha(image.pixel(0, 0)), 25, 3);
    EXPECT_NEAR(qAlpha(image.pixel(299, 0)), 25, 3);
    EXPECT_NEAR(qAlpha(image.pixel(150, 299)), 25, 3);
    // 100 points above the bottom, the fade has already begun.
    EXPECT_LT(qAlpha(image.pixel(150, 200)), 255);
}

TEST_F(SoftBlurViewStrip, BackdropIsBlurredByItsRadius) {
    view->setLayer(SoftBlurView::makeLayerTree());
    // No wash, so only the blurred backdrop shows.
    view->wash = 0;
    view->radius = 20;
    QImage contents(600, 500, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&contents);
    // A sharp black-to-white step at x = 300.
    painter.fillRect(0, 0, 300, 500, Qt::black);
    painter.fillRect(300, 0, 300, 500, Qt::white);
    painter.end();
    view->layer()->find(QStringLiteral("backdrop"))->contents = contents;
    view->strip();
    QImage image(600, 500, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter2(&image);
    view->paint(painter2);
    painter2.end();
    // One deviation past the step: the normal distribution's 0.84.
    EXPECT_NEAR(qRed(image.pixel(320, 250)), 0.8413 * 255, 6);
    EXPECT_NEAR(qRed(image.pixel(280, 250)), 0.1587 * 255, 6);
    // Points 200 points from the step are untouched by a radius-20 blur.
    EXPECT_EQ(qRed(image.pixel(100, 250)), 0);
    EXPECT_EQ(qRed(image.pixel(500, 250)), 255);
}

} // namespace
} // namespace lumaret

/*
 * Checks the app icon's art by painting it into transparent device images and reading pixels back:
 * the inner square's size, the vertical background gradient, the centred square with its empty
 * corners, which shadows reduce transparency removes, the rail colours, and the view and icon
 * engine. The helpers build a resolved palette, paint only the canvas at a given pixel ratio, and
 * interpolate the expected gradient colour. Gradient checks read the centre of a device pixel row,
 * so the expected position is floor(y * ratio) + 0.5 over the inner side in device pixels.
 */
#include "App/UI/Settings/Art/AppIconArt.h"
#include "App/UI/Settings/Art/AppIconEngine.h"
#include "App/UI/Settings/Art/IconPaths.h"
#include "tests/App/Art/ArtImage.h"

#include <QAccessible>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace lumaret {
namespace {

// Contrast is always standard here; only the scheme and reduce transparency vary.
PadPalette palette(bool dark, bool reduceTransparency = false) {
    return PadPalette::resolve(dark ? ColorScheme::dark : ColorScheme::light,
                               ColorSchemeContrast::standard, reduceTransparency);
}

// The image is inner points square at the given ratio, and the canvas is painted with the
// reciprocal of that ratio, so at ratio 2 it receives 0.5.
QImage canvas(qreal inner, qreal ratio, const PadPalette& pal) {
    QImage image = transparentImage({inner, inner}, ratio);
    QPainter p(&image);
    AppIconArt::paintCanvas(p, inner, pal, 1 / ratio);
    return image;
}

QColor mix(const ColorValue& a, const ColorValue& b, double t) {
    const QColor from = a.toQColor();
    const QColor to = b.toQColor();
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
                            from.greenF() + (to.greenF() - from.greenF()) * t,
                            from.blueF() + (to.blueF() - from.blueF()) * t);
}

// Only the 8-bit colour channels are compared, and alpha is ignored. The default tolerance of 3
// absorbs gradient and antialiasing rounding.
void expectColor(const QColor& actual, const QColor& expected, int tolerance = 3) {
    EXPECT_NEAR(actual.red(), expected.red(), tolerance);
    EXPECT_NEAR(actual.green(), expected.green(), tolerance);
    EXPECT_NEAR(actual.blue(), expected.blue(), tolerance);
}

// The inner side is size * 824 / 1024 rounded: 128 gives exactly 103, 64 gives 51.5 which rounds
// to 52, and 16 gives 12.875 which rounds to 13.
TEST(AppIconArt, InnerSquareIs824Of1024RoundedToWholePoints) {
    EXPECT_EQ(AppIconArt::innerSide(1024), 824);
    EXPECT_EQ(AppIconArt::innerSide(128), 103);
    EXPECT_EQ(AppIconArt::innerSide(64), 52);
    EXPECT_EQ(AppIconArt::innerSide(16), 13);
}

TEST(AppIconArt, BackgroundRunsDownInEachAppearance) {
    for (const qreal size : {1024.0, 128.0, 64.0})
        for (const qreal ratio : {1.0, 2.0})
            for (const bool dark : {false, true}) {
                SCOPED_TRACE(testing::Message() << size << " " << ratio << " " << dark);
                const qreal inner = AppIconArt::innerSide(size);
                const QImage image = canvas(inner, ratio, palette(dark));
                const AppIconArt::Colors c = AppIconArt::colors(dark);
                // Near the top and the bottom of the middle column, clear of the slab.
                for (const double y : {1.5, inner - 1.5}) {
                    const QColor pixel = colorAt(image, inner / 2, y);
                    // For inner 103 at ratio 2 and y = 1.5, this is (3 + 0.5) / 206, about 0.017,
                    // so the top sample sits just below the top colour.
                    const double t = (std::floor(y * ratio) + 0.5) / (inner * ratio);
                    expectColor(pixel, mix(c.backgroundTop, c.backgroundBottom, t));
                    // The canvas is fully opaque even at the gradient's ends.
                    EXPECT_EQ(pixel.alpha(), 255);
                }
            }
    // The gradient's end colours are pinned exactly, with zero tolerance.
    expectColor(AppIconArt::colors(true).backgroundTop.toQColor(), QColor(0x44, 0x48, 0x4F), 0);
    expectColor(AppIconArt::colors(false).backgroundBottom.toQColor(), QColor(0xBF, 0xC5, 0xCE), 0);
}

TEST(AppIconArt, SquareIsCentredAtItsInnerSize) {
    for (const qreal size : {128.0, 64.0})
        for (const qreal ratio : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << size << " " << ratio);
            QImage image = transparentImage({size, size}, ratio);
            {
                QPainter p(&image);
                AppIconArt::paint(p, size, palette(false), ratio);
            }
            const qreal inner = AppIconArt::innerSide(size);
            // For size 128 and inner 103, the square starts 12.5 points in from each side.
            const qreal origin = (size - inner) / 2;
            const qreal middle = size / 2;
            // One point inside each side on the middle row must be fully covered.
            EXPECT_EQ(colorAt(image, origin + 1, middle).alpha(), 255);
            EXPECT_EQ(colorAt(image, origin + inner - 1, middle).alpha(), 255);
            // Outside: only the soft drop shadow.
            EXPECT_LT(colorAt(image, origin - 1, middle).alpha(), 60);
            EXPECT_LT(colorAt(image, origin + inner + 1, middle).alpha(), 60);
            // The continuous corner leaves the square's corner empty.
            EXPECT_LT(colorAt(image, origin + 0.5, origin + 0.5).alpha(), 60);
        }
}

TEST(AppIconArt, ReduceTransparencyDropsTheInnerShadowsNotTheViewsShadow) {
    const qreal size = 128;
    const qreal inner = AppIconArt::innerSide(size);
    const IconPaths& paths = IconPaths::shared(inner);
    const Rect deck = paths.side.bounds();
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        // Just below the deck's front, inside the slab's shadow.
        const double x = inner / 2;
        // Six points, scaled by the paths' scale, below the bottom of the deck's bounds.
        const double y = deck.maxY() + 6 * paths.scale;
        const AppIconArt::Colors c = AppIconArt::colors(true);
        const QColor background = mix(c.backgroundTop, c.backgroundBottom,
                                      (std::floor(y * ratio) + 0.5) / (inner * ratio));
        // With reduce transparency the pixel is the bare gradient. Without it, the shadow must
        // darken red by more than 5.
        const QColor plain = colorAt(canvas(inner, ratio, palette(true, true)), x, y);
        expectColor(plain, background);
        const QColor shaded = colorAt(canvas(inner, ratio, palette(true, false)), x, y);
        EXPECT_LT(shaded.red(), background.red() - 5);

        QImage view = transparentImage({size, size}, ratio);
        {
            QPainter p(&view);
            AppIconArt::paint(p, size, palette(true, true), ratio);
        }
        // Two points below the square's bottom edge: (128 + 103) / 2 + 2 = 117.5. Alpha above 10
        // there shows the view's own drop shadow survives reduce transparency.
        const qreal below = (size + inner) / 2 + 2;
        EXPECT_GT(colorAt(view, size / 2, below).alpha(), 10);
    }
}

TEST(AppIconArt, ThreeRailsInTheIconsOwnColours) {
    const qreal inner = AppIconArt::innerSide(512);
    const IconPaths& paths = IconPaths::shared(inner);
    const QImage image = canvas(inner, 1, palette(false));
    // railColors returns an empty optional for edges the icon draws no rail on, which takes the
    // else branch.
    for (const Edge edge : allCases<Edge>()) {
        SCOPED_TRACE(static_cast<int>(edge));
        const RailArt& rail = paths.rails.at(edge);
        const QColor start = colorAt(image, rail.grad.first);
        if (const auto colors = AppIconArt::railColors(edge)) {
            // Over the light slab (a little shaded by the rail) at the rail's opacity.
            const QColor from = colors->from.toQColor();
            // The 0.88 weight is the rail's opacity over a near-white slab: a from red of 100
            // expects about 88 + 30.6 = 118.6. The tolerance of 10 covers the slab's shading.
            EXPECT_NEAR(start.red(), 0.88 * from.red() + 0.12 * 255, 10);
            EXPECT_NEAR(start.blue(), 0.88 * from.blue() + 0.12 * 255, 10);
        } else {
            // No top rail: the slab's grey face shows.
            EXPECT_LT(std::abs(start.red() - start.blue()), 8);
            // A grey face has red and blue within 8 of each other, and a bright one has red above
            // 230.
            EXPECT_GT(start.red(), 230);
        }
    }
}

TEST(AppIconArt, ViewIsHiddenFromAccessibilityAndIconsAreMade) {
    // The view built with 64 has a fixed 64 by 64 size, and an accessible interface must exist for
    // its invisible state to be checked.
    AppIconArt view(64);
    EXPECT_EQ(view.size(), QSize(64, 64));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(accessible, nullptr);
    EXPECT_TRUE(accessible->state().invisible);

    // Even at the smallest size the centre pixel is fully opaque.
    const QImage small = AppIconArt::image(16);
    EXPECT_EQ(small.size(), QSize(16, 16));
    EXPECT_EQ(small.pixelColor(8, 8).alpha(), 255);
}

TEST(AppIconArt, WindowIconDrawsOnlyTheSizesAsked) {
    // The QIcon takes ownership of the engine; the raw pointer stays usable while the icon lives.
    auto* engine = new AppIconEngine;
    const QIcon icon(engine);
    // Nothing is drawn until a pixmap is requested. The second request at the same size must be
    // served without drawing again, so the count stays at 1.
    EXPECT_EQ(engine->drawnSizes(), 0);
    const QPixmap small = icon.pixmap(QSize(32, 32));
    EXPECT_EQ(small.size(), QSize(32, 32));
    EXPECT_EQ(small.toImage().pixelColor(16, 16).alpha(), 255);
    icon.pixmap(QSize(32, 32));
    EXPECT_EQ(engine->drawnSizes(), 1);
    EXPECT_FALSE(AppIconArt::icon().isNull());
}

} // namespace
} // namespace lumaret

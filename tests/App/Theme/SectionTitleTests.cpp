/*
 * Checks how SectionTitle draws in plain and glass panels, how it cuts a long caption, and how it
 * presents itself to accessibility tools. The render helper paints a title into a transparent
 * image at a chosen device pixel ratio. It then scans every pixel to find the strongest alpha and
 * where the ink lies, in points. The tests compare those figures between the two modes and against
 * the constants SectionTitle exposes. Glass is set on the parent panel and read back by the title,
 * so each mode is set first, then the title is resized to its new size hint, then it is rendered.
 */
#include "App/UI/Settings/Theme/PanelEnvironment.h"
#include "App/UI/Settings/Components/SectionTitle.h"
#include "Platform/Appearance/FakeAppearanceSource.h"

#include <QAccessible>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace lumaret {
namespace {

// Bounds start at sentinels, so the first inked pixel replaces them; if nothing is inked, left and
// top stay at 1 << 20 and bottom stays at -1.
struct Ink {
    int maxAlpha = 0;
    int left = 1 << 20;
    int top = 1 << 20;
    int bottom = -1;
};

// Renders the widget at `dpr` on a clear background and reports where its ink
// lies, in points, and the strongest alpha.
Ink render(QWidget& widget, qreal dpr) {
    // The image is sized in device pixels and then told its ratio, so the widget paints in points
    // scaled up: a 100 by 20 widget at dpr 2 fills 200 by 40 pixels.
    QImage image((widget.size() * dpr), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    // Only DrawChildren is passed, without DrawWindowBackground, so no background is filled and
    // every non-zero alpha comes from the title's own painting.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            if (alpha == 0)
                continue;
            ink.maxAlpha = std::max(ink.maxAlpha, alpha);
            // Pixel positions are turned back into points by truncation, so at dpr 2 the pixels at
            // x 4 and 5 both count as point 2.
            ink.left = std::min(ink.left, static_cast<int>(x / dpr));
            ink.top = std::min(ink.top, static_cast<int>(y / dpr));
            ink.bottom = std::max(ink.bottom, static_cast<int>(y / dpr));
        }
    return ink;
}

TEST(SectionTitle, GlassChangesSizeAndInkButNotHeight) {
    // The expected alphas below assume the dark appearance set here for the test's lifetime.
    AppearanceOverride appearance({.dark = true});
    QWidget panel;
    // The panel is the parent, so the title is deleted with it.
    auto* title = new SectionTitle("Corners", &panel);
    for (const qreal dpr : {1.0, 2.0}) {
        PanelEnvironment::setGlass(&panel, false);
        EXPECT_FALSE(title->glass());
        // The title is resized after each glass change because its size hint depends on the mode.
        title->resize(title->sizeHint());
        EXPECT_EQ(title->height(), SectionTitle::titleHeight);
        const int plainWidth = title->sizeHint().width();
        const Ink plain = render(*title, dpr);
        // Secondary ink in dark: white at 0.7.
        EXPECT_NEAR(plain.maxAlpha, 0.7 * 255, 3) << dpr;
        EXPECT_GE(plain.left, SectionTitle::leadingPadding) << dpr;

        PanelEnvironment::setGlass(&panel, true);
        EXPECT_TRUE(title->glass());
        title->resize(title->sizeHint());
        EXPECT_EQ(title->height(), SectionTitle::titleHeight);
        // A wider hint is expected in glass, where the font is 13 pixels rather than 11, as
        // checked at the end.
        EXPECT_GT(title->sizeHint().width(), plainWidth);
        const Ink glass = render(*title, dpr);
        // Heading ink in dark: opaque F2F2F2.
        EXPECT_EQ(glass.maxAlpha, 255) << dpr;
        EXPECT_GE(glass.left, SectionTitle::leadingPadding) << dpr;
        // The larger glass font gives a taller ink span even though the widget height stays at
        // titleHeight.
        EXPECT_GT(glass.bottom - glass.top, plain.bottom - plain.top) << dpr;
    }
    EXPECT_EQ(SectionTitle::titleFont(true).pixelSize(), 13);
    EXPECT_EQ(SectionTitle::titleFont(false).pixelSize(), 11);
    EXPECT_EQ(SectionTitle::titleFont(false).weight(), QFont::DemiBold);
}

TEST(SectionTitle, LongCaptionIsCutToOneLine) {
    SectionTitle title("A caption far too long to fit in the narrow width it is given here");
    title.resize(120, SectionTitle::titleHeight);
    // shownText is the string actually painted, so elision is checked on it rather than on text().
    const QString shown = title.shownText();
    EXPECT_LT(shown.size(), title.text().size());
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_FALSE(shown.contains('\n'));
    // The cut text must fit the 120-point width minus the leading padding, measured in the plain
    // font.
    EXPECT_LE(QFontMetricsF(SectionTitle::titleFont(false)).horizontalAdvance(shown),
              120 - SectionTitle::leadingPadding);
    const Ink ink = render(title, 2);
    // Ink ending above titleHeight shows that no second line was drawn below the first.
    EXPECT_LT(ink.bottom, SectionTitle::titleHeight);
}

TEST(SectionTitle, IsAHeadingNamedByItsCaption) {
    SectionTitle title("Edges");
    // The assertion stops the test before a null interface would be dereferenced.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&title);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Heading);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Edges");
    // The name is read again through the same interface, so it must follow setText without a new
    // query.
    title.setText("Corners");
    EXPECT_EQ(accessible->text(QAccessible::Name), "Corners");
}

} // namespace
} // namespace lumaret

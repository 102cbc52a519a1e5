#include "App/UI/MenuBarIcon.h"

#include <QGuiApplication>
#include <QPainter>

#include <gtest/gtest.h>

namespace lumaret {
namespace {

class MenuBarIconTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "icon";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr)
            new QGuiApplication(argc, argv);
    }
    // The ink at a point of the picture (y up, in icon points) at 4x.
    static int alphaAt(const QImage& image, double x, double y) {
        return qAlpha(image.pixel(static_cast<int>(x * 4), static_cast<int>((16 - y) * 4)));
    }
};

TEST_F(MenuBarIconTest, IsTwentyBySixteenPointsAtEachScale) {
    const QImage one = MenuBarIcon::render(1);
    EXPECT_EQ(one.size(), QSize(20, 16));
    EXPECT_EQ(MenuBarIcon::render(2).size(), QSize(40, 32));
    EXPECT_FALSE(MenuBarIcon::image().isNull());
    EXPECT_STREQ(MenuBarIcon::accessibilityDescription, "Lumaret");
}

TEST_F(MenuBarIconTest, RoundedCornersStartTheRadiusBeforeEachCornerOrHalfwayAtMost) {
    const QPainterPath path =
        MenuBarIcon::roundedPolygon({{1.0, 2.2}, {19.0, 2.2}, {16.0, 13.8}, {4.0, 13.8}}, 1.9);
    const QPointF start = path.elementAt(0);
    // The first corner (1.0, 2.2) is cut 1.9 along its side towards (4.0, 13.8).
    const double side = std::hypot(3.0, 11.6);
    EXPECT_NEAR(start.x(), 1.0 + 3.0 * 1.9 / side, 1e-9);
    EXPECT_NEAR(start.y(), 2.2 + 11.6 * 1.9 / side, 1e-9);
    // A radius larger than half a side cuts at the side's midpoint.
    const QPainterPath tight = MenuBarIcon::roundedPolygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 5);
    EXPECT_EQ(QPointF(tight.elementAt(0)), QPointF(0, 1));
}

TEST_F(MenuBarIconTest, BarsCoverTheirMiddlesAndTheDimmedIconHasLessInk) {
    const QImage image = MenuBarIcon::render(4);
    EXPECT_GT(alphaAt(image, 5.188, 8.58), 200) << "left bar";
    EXPECT_GT(alphaAt(image, 14.812, 8.58), 200) << "right bar";
    EXPECT_GT(alphaAt(image, 10.0, 4.6), 200) << "bottom bar";
    EXPECT_EQ(alphaAt(image, 10.0, 9.0), 0) << "the middle of the pad is empty";
    const QImage dimmed = MenuBarIcon::render(4, 0.4);
    EXPECT_LT(alphaAt(dimmed, 10.0, 4.6), 120);
}

// The ink at the glyph's bottom bar, drawn at `side` pixels square.
QColor bottomBar(const QIcon& icon, int side) {
    const QImage image = icon.pixmap(side, side).toImage();
    // The bar's middle (10, 4.6 in icon points, y up), with the glyph fitted
    // to the square's width and centred.
    const double scale = side / MenuBarIcon::width;
    const double top = (side - MenuBarIcon::height * scale) / 2;
    return image.pixelColor(static_cast<int>(10 * scale),
                            static_cast<int>(top + (MenuBarIcon::height - 4.6) * scale));
}

constexpr TrayInk whiteInk{TrayInk::white, std::nullopt};
constexpr TrayInk blackInk{TrayInk::black, std::nullopt};

TEST_F(MenuBarIconTest, DrawsInTheInkAskedForAtTheSizeAskedFor) {
    // Nothing is drawn ahead of the tray's request.
    EXPECT_TRUE(MenuBarIcon::image(false, whiteInk).availableSizes().isEmpty());
    for (const int side : {16, 22, 48}) {
        SCOPED_TRACE(side);
        EXPECT_EQ(MenuBarIcon::image(false, whiteInk).pixmap(side, side).size(), QSize(side, side));
        const QColor light = bottomBar(MenuBarIcon::image(false, whiteInk), side);
        const QColor dark = bottomBar(MenuBarIcon::image(false, blackInk), side);
        EXPECT_GT(light.alpha(), 200);
        EXPECT_GT(light.lightness(), 230);
        EXPECT_GT(dark.alpha(), 200);
        EXPECT_LT(dark.lightness(), 25);
        EXPECT_LT(bottomBar(MenuBarIcon::image(true, whiteInk), side).alpha(), 120);
    }
    const QColor announced =
        bottomBar(MenuBarIcon::image(false, {{200, 40, 10}, std::nullopt}), 48);
    EXPECT_NEAR(announced.red(), 200, 2);
    EXPECT_NEAR(announced.green(), 40, 2);
}

// The darkest and the brightest opaque pixel of the icon drawn at 22 pixels on
// `tray`.
std::pair<int, int> inkOn(const QIcon& icon, QColor tray) {
    QImage image(22, 22, QImage::Format_RGB32);
    image.fill(tray);
    {
        QPainter painter(&image);
        icon.paint(&painter, image.rect());
    }
    int darkest = 255;
    int brightest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
            brightest = std::max(brightest, qGray(image.pixel(x, y)));
        }
    return {darkest, brightest};
}

TEST_F(MenuBarIconTest, AnEdgedGlyphReadsOnADarkTrayAndOnALightOne) {
    for (const TrayInk& ink :
         {TrayInk{TrayInk::white, TrayInk::black}, TrayInk{TrayInk::black, TrayInk::white}}) {
        const QIcon icon = MenuBarIcon::image(false, ink);
        EXPECT_GT(inkOn(icon, QColor(0x20, 0x20, 0x20)).second, 200) << "light on the dark tray";
        EXPECT_LT(inkOn(icon, QColor(0xee, 0xee, 0xee)).first, 50) << "dark on the light tray";
    }
    // A plain glyph has no edge: white ink leaves nothing dark on a light tray.
    EXPECT_GT(inkOn(MenuBarIcon::image(false, whiteInk), QColor(0xee, 0xee, 0xee)).first, 200);
}

TEST_F(MenuBarIconTest, NamesTheThemesSymbolicGlyph) {
    EXPECT_EQ(MenuBarIcon::image().name(), QStringLiteral("lumaret-symbolic"));
}

} // namespace
} // namespace lumaret

#include "App/UI/Settings/Theme/EdgeStyle.h"
#include "App/UI/Settings/Art/HeroPaths.h"
#include "App/UI/Settings/Art/PadArt.h"
#include "Kit/Drawing/PadShapes.h"
#include "tests/App/Art/ArtImage.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace lumaret {
namespace {

constexpr qreal ratios[] = {1.0, 2.0};

PadPalette palette(bool dark, bool reduceTransparency = false, bool increased = false) {
    return PadPalette::resolve(dark ? ColorScheme::dark : ColorScheme::light,
                               increased ? ColorSchemeContrast::increased
                                         : ColorSchemeContrast::standard,
                               reduceTransparency);
}

QImage heroImage(qreal ratio) {
    return transparentImage({624, 300}, ratio);
}

TEST(PadArt, NoShadowsUnderReduceTransparency) {
    const HeroPaths& hero = HeroPaths::shared();
    const RailArt& left = hero.rails.at(Edge::left);
    const Rect glass = hero.side.bounds();
    const Rect rail = hero.railBounds.at(Edge::left);
    for (const qreal ratio : ratios) {
        SCOPED_TRACE(ratio);
        for (const bool reduce : {false, true}) {
            SCOPED_TRACE(reduce);
            QImage slab = heroImage(ratio);
            QImage rails = heroImage(ratio);
            {
                QPainter p(&slab);
                PadArt::slab(p, hero.glass, hero.side, palette(true, reduce), 1);
            }
            {
                QPainter p(&rails);
                PadArt::rail(p, left, Edge::left, palette(true, reduce), 1 / ratio, 1);
            }
            // Just below the slab, and below the rail's far end.
            const int slabShadow =
                colorAt(slab, glass.x + glass.width / 2, glass.maxY() + 3).alpha();
            const int railShadow =
                colorAt(rails, rail.x + rail.width / 2, rail.maxY() + 2.5).alpha();
            if (reduce) {
                EXPECT_EQ(slabShadow, 0);
                EXPECT_EQ(railShadow, 0);
            } else {
                // Half the drop below the edge of a shadow blurred by 10 (slab) or 3 (rail).
                EXPECT_GT(slabShadow, 40);
                EXPECT_GT(railShadow, 30);
            }
            // The slab's face is the same either way.
            const QColor face =
                colorAt(slab, glass.x + glass.width / 2, glass.y + glass.height / 2);
            EXPECT_EQ(face.alpha(), 255);
            EXPECT_NEAR(face.red(), 0x39, 2);
        }
    }
}

TEST(PadArt, ShadowsAreAsSoftAtEveryPixelRatio) {
    const HeroPaths& hero = HeroPaths::shared();
    const Rect glass = hero.side.bounds();
    const Rect rail = hero.railBounds.at(Edge::left);
    // Far enough out that only the blur's tail reaches: a blur left at device
    // pixels would be half as wide at ratio 2 and fade out sooner.
    int slabShadow[2] = {};
    int railShadow[2] = {};
    for (int i = 0; i < 2; ++i) {
        const qreal ratio = ratios[i];
        QImage slab = heroImage(ratio);
        QImage rails = heroImage(ratio);
        {
            QPainter p(&slab);
            PadArt::slab(p, hero.glass, hero.side, palette(true), 1);
        }
        {
            QPainter p(&rails);
            PadArt::rail(p, hero.rails.at(Edge::left), Edge::left, palette(true), 1 / ratio, 1);
        }
        slabShadow[i] = colorAt(slab, glass.x + glass.width / 2, glass.maxY() + 10).alpha();
        railShadow[i] = colorAt(rails, rail.x + rail.width / 2, rail.maxY() + 5).alpha();
    }
    EXPECT_GT(slabShadow[0], 20);
    EXPECT_NEAR(slabShadow[1], slabShadow[0], 4);
    EXPECT_GT(railShadow[0], 2);
    EXPECT_NEAR(railShadow[1], railShadow[0], 2);
}

TEST(PadArt, RailColoursComeFromTheEdgeUnlessGiven) {
    const HeroPaths& hero = HeroPaths::shared();
    PadPalette pal = palette(false, true);
    pal.railAlpha = 0.88;
    const PadArt::RailColors given{{0x102030, 1}, {0x405060, 1}};
    for (const qreal ratio : ratios) {
        for (const Edge edge : {Edge::left, Edge::top}) {
            SCOPED_TRACE(static_cast<int>(edge));
            const RailArt& art = hero.rails.at(edge);
            QImage own = heroImage(ratio);
            QImage chosen = heroImage(ratio);
            {
                QPainter p(&own);
                PadArt::rail(p, art, edge, pal, 1 / ratio, 1);
            }
            {
                QPainter p(&chosen);
                PadArt::rail(p, art, edge, pal, 1 / ratio, 1, given);
            }
            // At the rail's first end the gradient is its first colour.
            const QColor start = colorAt(own, art.grad.first);
            const QColor expected = EdgeStyle::colors(edge).from.toQColor();
            EXPECT_NEAR(start.red(), expected.red(), 3);
            EXPECT_NEAR(start.green(), expected.green(), 3);
            EXPECT_NEAR(start.blue(), expected.blue(), 3);
            EXPECT_NEAR(start.alpha(), 0.88 * 255, 2);
            const QColor end = colorAt(chosen, art.grad.second);
            EXPECT_NEAR(end.red(), 0x40, 3);
            EXPECT_NEAR(end.green(), 0x50, 3);
            EXPECT_NEAR(end.blue(), 0x60, 3);
        }
    }
}

// Along the row through the middle of the left rail's outer side, which is
// straight and upright there.
struct RimCase {
    qreal ratio;
    double rimWidth;
    double scale;
    double innerPixels;
    double outerPixels;
};

TEST(PadArt, InnerRimInsideOuterRimOutsideWithAntialiasedEdges) {
    const HeroPaths& hero = HeroPaths::shared();
    const RailArt& art = hero.rails.at(Edge::left);
    const Point edgePoint = art.rim.first;
    const RimCase cases[] = {
        {1, 0, 1, 1, 1},    // inner max(px, scale) = 1 pt, outer px
        {2, 0, 1, 2, 1},    // inner 1 pt = 2 pixels, outer one device pixel
        {2, 0, 0.25, 1, 1}, // scale below px: the inner rim is one device pixel
        {2, 1, 1, 2, 2},    // an outer rim of 1 pt
        {1, 1, 0.25, 1, 1},
    };
    for (const RimCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ratio << " " << c.rimWidth << " " << c.scale);
        PadPalette pal = palette(false, true);
        pal.railRimWidth = c.rimWidth;
        const PadArt::RailColors clear{ColorValue::clear(), ColorValue::clear()};
        const auto render = [&](bool inner) {
            PadPalette only = pal;
            only.railRimInner = inner ? std::pair{ColorValue{0xFFFFFF, 1}, ColorValue{0xFFFFFF, 1}}
                                      : std::pair{ColorValue::clear(), ColorValue::clear()};
            only.railRim = inner ? ColorValue::clear() : ColorValue{0x000000, 1};
            QImage image = heroImage(c.ratio);
            QPainter p(&image);
            PadArt::rail(p, art, Edge::left, only, 1 / c.ratio, c.scale, clear);
            return image;
        };
        const QImage inner = render(true);
        const QImage outer = render(false);
        const double e = edgePoint.x * c.ratio;
        const int k = static_cast<int>(std::floor(e));
        const int row = static_cast<int>(std::floor(edgePoint.y * c.ratio));
        const auto alpha = [&](const QImage& image, int x) {
            return qAlpha(image.pixel(x, row));
        };
        double innerSum = 0, outerSum = 0;
        for (int x = k - 8; x <= k + 8; ++x) {
            innerSum += alpha(inner, x);
            outerSum += alpha(outer, x);
        }
        EXPECT_NEAR(innerSum / 255, c.innerPixels, 0.15);
        EXPECT_NEAR(outerSum / 255, c.outerPixels, 0.15);
        // Nothing of the inner rim outside the body, nor of the outer rim inside it.
        EXPECT_EQ(alpha(inner, k - 1), 0);
        EXPECT_EQ(alpha(outer, k + 1 + static_cast<int>(c.innerPixels)), 0);
        // The pixel the edge crosses is shared by the two, in proportion.
        EXPECT_NEAR(alpha(inner, k), (k + 1 - e) * 255, 26);
        EXPECT_NEAR(alpha(outer, k), (e - k) * 255, 26);
    }
}

TEST(PadArt, RoundRectClampsItsRadius) {
    const PadCamera& camera = PadCamera::hero();
    const Rect rect{20, 30, 40, 10};
    const ArtPath path = PadArt::roundRect(camera, rect, 50);
    std::vector<Point> outline;
    for (const Vec3& p : PadShapes::roundRect(20, 30, 40, 10, 50, 0, 10))
        outline.push_back({p.x, p.y});
    EXPECT_EQ(path.points, camera.path(outline));
    EXPECT_EQ(path.points.polygons[0].size(), 44u);
    // Capsule ends: the outline reaches the middle of each short side, and the
    // rectangle's corners are cut away.
    const Point leftMiddle = camera.point({20, 35});
    const Rect box = path.bounds();
    EXPECT_NEAR(box.x, leftMiddle.x, 1e-9);
    EXPECT_NEAR(box.height, 10 * camera.zoom, 1e-9);
    const Point corner = camera.point({20.5, 30.5});
    EXPECT_FALSE(path.path.contains(QPointF(corner.x, corner.y)));
    const Point inside = camera.point({22, 35});
    EXPECT_TRUE(path.path.contains(QPointF(inside.x, inside.y)));
}

} // namespace
} // namespace lumaret

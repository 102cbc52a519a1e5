/*
 * Paints edge and corner chips into transparent pictures at device pixel ratios 1 and 2 and checks
 * their geometry, colours and widget flags. Look::make turns an edge or corner, whether it has an
 * action, an appearance and a ratio into the values that paint uses. The geometry tests read the
 * look directly, and the colour tests sample the painted picture in points through colorAt.
 */
#include "ComponentFixture.h"

#include "App/UI/Settings/Components/CornerChip.h"
#include "App/UI/Settings/Components/EdgeChip.h"
#include "App/UI/Settings/Theme/EdgeStyle.h"
#include "App/UI/Settings/Theme/Palette.h"

#include <QAccessible>

namespace lumaret::test {
namespace {

const Appearance standard{};
// This differs from standard only in its second flag, which the contrast tests below set.
const Appearance increased{false, true, false, false};

// Paints one chip over the whole chip rectangle of a fresh transparent picture, with the look made
// for the same ratio.
QImage edgeChip(Edge edge, bool assigned, const Appearance& appearance, double ratio) {
    QImage picture = transparentImage(ChipPad::size, ratio);
    QPainter painter(&picture);
    EdgeChip::paint(painter, QRectF(QPointF(0, 0), ChipPad::size),
                    EdgeChip::Look::make(edge, assigned, appearance, ratio));
    return picture;
}

// Paints a corner chip the same way, always in the standard appearance.
QImage cornerChip(Corner corner, bool assigned, double ratio) {
    QImage picture = transparentImage(ChipPad::size, ratio);
    QPainter painter(&picture);
    CornerChip::paint(painter, QRectF(QPointF(0, 0), ChipPad::size),
                      CornerChip::Look::make(corner, assigned, standard, ratio));
    return picture;
}

// Blends each RGB channel linearly: t = 0 gives a, t = 1 gives b, and t = 0.25 lies a quarter of
// the way. Alpha is not blended, so the result is opaque.
QColor mix(const ColorValue& a, const ColorValue& b, double t) {
    const QColor ca = a.toQColor();
    const QColor cb = b.toQColor();
    return QColor::fromRgbF(static_cast<float>(ca.redF() + (cb.redF() - ca.redF()) * t),
                            static_cast<float>(ca.greenF() + (cb.greenF() - ca.greenF()) * t),
                            static_cast<float>(ca.blueF() + (cb.blueF() - ca.blueF()) * t));
}

// The chip is 24 × 16 points. Each bar sits 2.5 in from its own side and is centred on the other
// axis: the right bar ends at 17.5 + 4 = 21.5 = 24 - 2.5, and the top bar's centre is 6 + 12 / 2 =
// 12.
TEST(EdgeChip, BarsSitTwoAndAHalfPointsInAtTheMiddleOfTheirSide) {
    struct Case {
        Edge edge;
        QRectF bar;
    };
    const Case cases[] = {{Edge::left, {2.5, 3, 4, 10}},
                          {Edge::right, {17.5, 3, 4, 10}},
                          {Edge::top, {6, 2.5, 12, 4}},
                          {Edge::bottom, {6, 9.5, 12, 4}}};
    for (const Case& c : cases)
        EXPECT_EQ(EdgeChip::Look::make(c.edge, true, standard, 1).bar, c.bar);
}

TEST(EdgeChip, AssignedBarIsShadedAlongItsSlide) {
    const ColorValue pad = Palette::chipPad.resolve(standard);
    for (double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const EdgeStyle::Colors left = EdgeStyle::colors(Edge::left);
        const QImage vertical = edgeChip(Edge::left, true, standard, ratio);
        // Top to bottom down the bar (3 to 13), sampled at pixel centres.
        for (double y : {4.5, 11.5}) {
            // At ratio 1 and y = 4.5, sample is 4.75, so t = (4.75 - 3) / 10 = 0.175 from
            // left.from toward left.to. At ratio 2 the offset halves to 0.125.
            const double sample = y + 0.25 / ratio;
            EXPECT_TRUE(
                near(colorAt(vertical, 4.5, y), mix(left.from, left.to, (sample - 3) / 10), 10))
                << y;
        }
        // x = 12 lies right of the bar, which ends at 6.5, so only the pad colour shows there.
        EXPECT_TRUE(near(colorAt(vertical, 12, 8), pad.toQColor(), 1));

        const EdgeStyle::Colors top = EdgeStyle::colors(Edge::top);
        const QImage horizontal = edgeChip(Edge::top, true, standard, ratio);
        // The top bar spans x 6 to 18, so x = 8 gives t = 2.25 / 12 = 0.1875 and x = 16 gives t ≈
        // 0.854.
        EXPECT_TRUE(near(colorAt(horizontal, 8, 4.5), mix(top.from, top.to, (8.25 - 6) / 12), 12));
        EXPECT_TRUE(
            near(colorAt(horizontal, 16, 4.5), mix(top.from, top.to, (16.25 - 6) / 12), 12));
    }
}

TEST(EdgeChip, UnassignedEdgeIsADashedGhostOutline) {
    const QColor pad = Palette::chipPad.resolve(standard).toQColor();
    for (double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage picture = edgeChip(Edge::top, false, standard, ratio);
        // The middle of an unassigned bar shows the pad, so the ghost is an outline only.
        EXPECT_TRUE(near(colorAt(picture, 12, 4.5), pad, 1));
        // Along the bar's top outline (half a point in): dashes and gaps.
        int dark = 0;
        int light = 0;
        // This takes 16 samples at half-point steps. More than two must differ from the pad and
        // more than two must match it, which a solid or missing line would fail.
        for (double x = 8; x < 16; x += 0.5) {
            const QColor c = colorAt(picture, x, 2.75);
            (near(c, pad, 8) ? light : dark) += 1;
        }
        EXPECT_GT(dark, 2);
        EXPECT_GT(light, 2);
    }
}

TEST(EdgeChip, IncreasedContrastRimsOnlyAnAssignedBar) {
    const int column = 5; // the bar's first device column at ratio 2
    const QImage plain = edgeChip(Edge::left, true, standard, 2);
    const QImage strong = edgeChip(Edge::left, true, increased, 2);
    // At ratio 2, device row 16 is point 8, the bar's middle. The rimmed column must be more than
    // 20 lightness units darker there.
    EXPECT_LT(pixel(strong, column, 16).lightness(), pixel(plain, column, 16).lightness() - 20);
    // Two device pixels in, no rim.
    EXPECT_TRUE(near(pixel(strong, column + 2, 16), pixel(plain, column + 2, 16), 3));
    // Unassigned looks alike with and without.
    const QImage ghost = edgeChip(Edge::left, false, standard, 2);
    const QImage ghostStrong = edgeChip(Edge::left, false, increased, 2);
    // Device rows 6 to 25 are points 3 to 12.5, the bar's height, and the alpha must match row by
    // row.
    for (int y = 6; y < 26; ++y)
        EXPECT_EQ(pixel(ghost, column + 1, y).alpha(), pixel(ghostStrong, column + 1, y).alpha());
}

TEST(ChipPad, BorderIsOneDevicePixelAtEveryRatio) {
    for (double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage picture = edgeChip(Edge::top, true, standard, ratio);
        // This row is half the chip's 16-point height, in device pixels.
        const int middle = static_cast<int>(8 * ratio);
        const QColor rim = pixel(picture, 0, middle);
        const QColor inside = pixel(picture, 1, middle);
        // At ratio 2 the rim still covers only device column 0, and column 1 already shows the
        // pad, so the border does not scale with the ratio.
        EXPECT_LT(rim.lightness(), inside.lightness() - 10);
        EXPECT_TRUE(near(inside, Palette::chipPad.resolve(standard).toQColor(), 1));
    }
}

TEST(CornerChip, DotSitsThreePointsFromBothSidesOfItsCorner) {
    // The dot is 5 × 5: 16 + 5 = 21 = 24 - 3 and 8 + 5 = 13 = 16 - 3.
    EXPECT_EQ(CornerChip::Look::make(Corner::bottomRight, true, standard, 1).dot,
              QRectF(16, 8, 5, 5));
    EXPECT_EQ(CornerChip::Look::make(Corner::topLeft, true, standard, 1).dot, QRectF(3, 3, 5, 5));
    const QColor pad = Palette::chipPad.resolve(standard).toQColor();
    for (double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage assigned = cornerChip(Corner::bottomRight, true, ratio);
        // (18.5, 10.5) is the dot's centre. The points below it and to its right must show the
        // pad, and the unassigned chip shows no dot at all.
        EXPECT_TRUE(
            near(colorAt(assigned, 18.5, 10.5), Palette::chipDot.resolve(standard).toQColor(), 2));
        EXPECT_TRUE(near(colorAt(assigned, 18.5, 14), pad, 1));
        EXPECT_TRUE(near(colorAt(assigned, 22, 10.5), pad, 1));
        const QImage ghost = cornerChip(Corner::bottomRight, false, ratio);
        EXPECT_TRUE(near(colorAt(ghost, 18.5, 10.5), pad, 1));
    }
}

TEST(Chips, FixedSizeHiddenAndClickThrough) {
    EdgeChip edge(Edge::left, true);
    CornerChip corner(Corner::topLeft, false);
    for (QWidget* chip : {static_cast<QWidget*>(&edge), static_cast<QWidget*>(&corner)}) {
        // The 100 × 100 request is ignored: both chips keep 24 × 16.
        chip->resize(100, 100);
        EXPECT_EQ(chip->size(), QSize(24, 16));
        EXPECT_TRUE(chip->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(chip)->state().invisible);
    }
}

} // namespace
} // namespace lumaret::test

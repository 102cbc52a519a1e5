/*
 * Checks the panel's pad picture in its two looks: a flat one that shrinks the whole drawing to
 * 316 points wide, and a card cropped to the pad's glass. The picture reads the enabled flag and
 * edge width from a Preferences holder and the hovered row from its setter, and hands them to its
 * drawing. The render test paints the widget at pixel ratios 1 and 2, then maps each side rail's
 * midpoint from millimetres through the hero camera into widget points before sampling its colour.
 */
#include "PictureFixture.h"

#include "App/Preferences.h"
#include "App/UI/Panel/PadPicture.h"
#include "Platform/Defaults/MemoryDefaults.h"

#include "App/UI/Settings/PadView/PadViewGeometry.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace lumaret::test {
namespace {

TEST(PadPicture, CardGeometryIsThePadsGlassAtTheCardsScale) {
    const QRectF pad = PadPicture::padRect();
    EXPECT_NEAR(pad.x(), 119.88, 1e-9);
    EXPECT_NEAR(pad.y(), 21.24, 1e-9);
    EXPECT_NEAR(pad.width(), 384.24, 1e-9);
    EXPECT_NEAR(pad.height(), 239.52, 1e-9);
    EXPECT_NEAR(PadPicture::cardScale(), 0.822402665, 1e-9);
    EXPECT_EQ(PadPicture::cardHeight(), 197) << "196.98 rounded";
    EXPECT_NEAR(PadPicture::cardRadius(), 24.672, 1e-3);
    EXPECT_EQ(PadPicture::hint, "Slide along an edge. Tap a corner twice, quickly.");
}

class PadPictureWidget : public PictureFixture, public ::testing::Test {
protected:
    MemoryDefaults defaults;
    Preferences prefs{defaults, true, [](const LumaretSettings&) {}};
    double clock = 0;
};

TEST_F(PadPictureWidget, FeedsTheDrawingFromTheSettingsAndTheHoveredRow) {
    PadPicture flat(prefs, false, feed, [this] { return clock; });
    EXPECT_EQ(flat.size(), QSize(316, 143));
    EXPECT_TRUE(flat.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(flat.drawing().inputs().mode, PadMode::edges);

    // Hovering a corner row switches the drawing into corner mode, so the mode comes from the
    // hover and not from the settings alone.
    flat.setHover(PadRegion::corner(Corner::bottomLeft));
    EXPECT_EQ(flat.drawing().inputs().mode, PadMode::corners);
    EXPECT_EQ(flat.drawing().inputs().hover, PadRegion::corner(Corner::bottomLeft));

    LumaretSettings off = prefs.settings();
    off.enabled = false;
    off.edgeWidth = EdgeWidth::wide;
    // The picture was built before this change, yet its drawing picks up the pause and the wide
    // edge through prefs alone.
    prefs.setSettings(off);
    EXPECT_TRUE(flat.drawing().inputs().paused);
    EXPECT_EQ(flat.drawing().inputs().edgeWidth, EdgeWidth::wide);

    PadPicture card(prefs, true, feed, [this] { return clock; });
    EXPECT_EQ(card.size(), QSize(316, 197));
    EXPECT_EQ(card.accessibleName().toStdString(), PadPicture::hint);
}

// The flat picture shrinks the whole 624-point picture to its 316 points, the
// card the pad's glass: at either pixel ratio both side rails show, each where
// the camera puts it.
class PadPictureRender : public PadPictureWidget,
                         public ::testing::WithParamInterface<std::tuple<bool, double>> {};

TEST_P(PadPictureRender, ThePictureShowsTheWholePadAtItsWidth) {
    const auto [glass, dpr] = GetParam();
    QWidget page;
    page.resize(340, 240);
    PadPicture picture(prefs, glass, feed, [this] { return clock; }, &page);
    picture.move(12, 40);
    QImage image(picture.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    picture.render(&image);

    // Picture points to the widget's points.
    const auto place = [glass](QPointF p) {
        // Flat: the whole drawing scales uniformly by the widget's width over the drawing's. Card:
        // the glass's top-left becomes the origin before scaling by the card scale.
        if (!glass)
            return p * (PadPicture::width / PadDrawing::size.width());
        return (p - PadPicture::padRect().topLeft()) * PadPicture::cardScale();
    };
    const PadLayout layout = PadViewGeometry::layout(prefs.settings().edgeWidth);
    for (Edge edge : {Edge::left, Edge::right}) {
        SCOPED_TRACE(static_cast<int>(edge));
        const PadLayout::Rail rail = layout.rail(edge);
        const QPointF middle = place(view({(rail.a.x + rail.b.x) / 2, (rail.a.y + rail.b.y) / 2}));
        // Both midpoints must fall inside the widget's width, or the sample below would read
        // outside the picture.
        ASSERT_GT(middle.x(), 0);
        ASSERT_LT(middle.x(), PadPicture::width);
        // Saturation is the largest channel minus the smallest, so grey ground stays low while the
        // rail's colours pass 40.
        EXPECT_GT(saturation(at(image, middle)), 40) << "the rail's colours, not the ground";
    }
    if (!glass) {
        // Only the flat picture has ground beside the pad; four points in from its left side lies
        // outside the glass.
        const QPointF beside(4, PadPicture::height / 2);
        EXPECT_LT(saturation(at(image, beside)), 8) << "the porthole's ground beside the pad";
    }
}

INSTANTIATE_TEST_SUITE_P(LookAndRatio, PadPictureRender,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(1.0, 2.0)));

} // namespace
} // namespace lumaret::test

/*
 * Checks PadPicture's fixed card geometry, and how a picture widget on PictureFixture takes its
 * drawing inputs from Preferences and from the hovered row. The widget tests share one Preferences
 * over MemoryDefaults, so a settings change made after a picture is built still reaches that
 * picture.
 */
#include "PictureFixture.h"

#include "App/Preferences.h"
#include "App/UI/Panel/PadPicture.h"
#include "Platform/Defaults/MemoryDefaults.h"

#include <gtest/gtest.h>

namespace lumaret::test {
namespace {

TEST(PadPicture, CardGeometryIsThePadsGlassAtTheCardsScale) {
    const QRectF pad = PadPicture::padRect();
    EXPECT_NEAR(pad.x(), 119.88, 1e-9);
    EXPECT_NEAR(pad.y(), 21.24, 1e-9);
    EXPECT_NEAR(pad.width(), 384.24, 1e-9);
    EXPECT_NEAR(pad.height(), 239.52, 1e-9);
    // The scale fits the pad's 384.24-wide glass to the 316-pixel card: 316 / 384.24 ≈ 0.8224. The
    // 239.52 height then becomes 196.98, rounded to 197, and 24.672 is a radius of 30 at that
    // scale.
    EXPECT_NEAR(PadPicture::cardScale(), 0.822402665, 1e-9);
    EXPECT_EQ(PadPicture::cardHeight(), 197) << "196.98 rounded";
    EXPECT_NEAR(PadPicture::cardRadius(), 24.672, 1e-3);
    EXPECT_EQ(PadPicture::hint, "Slide along an edge. Tap a corner twice, quickly.");
}

class PadPictureWidget : public PictureFixture, public ::testing::Test {
protected:
    MemoryDefaults defaults;
    // The apply callback does nothing, so setSettings below changes only what the pictures read.
    Preferences prefs{defaults, true, [](const LumaretSettings&) {}};
    // Each picture reads the time through its lambda, and this value stays 0 in these tests.
    double clock = 0;
};

TEST_F(PadPictureWidget, FeedsTheDrawingFromTheSettingsAndTheHoveredRow) {
    // false builds the flat picture, 143 high; the card built with true further down is 197 high.
    PadPicture flat(prefs, false, feed, [this] { return clock; });
    EXPECT_EQ(flat.size(), QSize(316, 143));
    EXPECT_TRUE(flat.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(flat.drawing().inputs().mode, PadMode::edges);

    // Hovering a corner row switches the drawing from edges mode to corners mode.
    flat.setHover(PadRegion::corner(Corner::bottomLeft));
    EXPECT_EQ(flat.drawing().inputs().mode, PadMode::corners);
    EXPECT_EQ(flat.drawing().inputs().hover, PadRegion::corner(Corner::bottomLeft));

    LumaretSettings off = prefs.settings();
    off.enabled = false;
    off.edgeWidth = EdgeWidth::wide;
    // The flat picture was built before this change, and it still picks it up: disabled shows as
    // paused.
    prefs.setSettings(off);
    EXPECT_TRUE(flat.drawing().inputs().paused);
    EXPECT_EQ(flat.drawing().inputs().edgeWidth, EdgeWidth::wide);

    PadPicture card(prefs, true, feed, [this] { return clock; });
    EXPECT_EQ(card.size(), QSize(316, 197));
    EXPECT_EQ(card.accessibleName().toStdString(), PadPicture::hint);
}

} // namespace
} // namespace lumaret::test

/*
 * Tests the pieces of a settings row and of the section that holds rows. Pure geometry and
 * fill-target functions are checked with plain numbers, and real widgets are rendered offscreen
 * and sampled pixel by pixel. A row separator is a hairline one device pixel tall, capped at one
 * point, that ends twelve points before the right edge. The row layout places an optional glyph, a
 * title, an optional detail and a trailing control inside twelve-point margins. The row's fills
 * fade on the main queue's virtual clock, faster under reduce motion, and an inset section moves
 * its caption and island when its panel turns to glass.
 */
#include "ComponentFixture.h"

#include "App/UI/Settings/Components/ElidedLabel.h"
#include "App/UI/Settings/Components/InsetSection.h"
#include "App/UI/Settings/Theme/Modifiers.h"
#include "App/UI/Settings/Theme/Palette.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"
#include "App/UI/Settings/Components/RowSeparator.h"
#include "App/UI/Settings/Components/SettingRow.h"

#include <QAccessible>
#include <QApplication>

namespace lumaret::test {
namespace {

// Only the title and height are set; every other field keeps its default.
SettingRow::Fields fields(const char* title, double height = 44) {
    SettingRow::Fields result;
    result.title = QString::fromUtf8(title);
    result.height = height;
    return result;
}

// A control of a fixed size for the trailing end.
QWidget* control(QSize size) {
    // The widget is returned without a parent, so the caller owns it until a widget takes it as a
    // child.
    auto* widget = new QWidget;
    widget->setFixedSize(size);
    return widget;
}

TEST(RowSeparator, OneDevicePixelNeverMoreThanAPoint) {
    // The height is one device pixel in points, 1 / ratio, held to at most 1: ratio 2 gives 0.5,
    // and ratio 0.5 would give 2 but is capped at 1.
    EXPECT_EQ(RowSeparator::height(2), 0.5);
    EXPECT_EQ(RowSeparator::height(1), 1);
    EXPECT_EQ(RowSeparator::height(0.5), 1);
    // At ratio 2 in a 316 by 44 row, the line sits at 44 - 0.5 = 43.5, starts at the inset of 40
    // and stops 12 short of the right edge, so its width is 316 - 12 - 40 = 264.
    const QRectF line = RowSeparator{40, true}.rect({316, 44}, 2);
    EXPECT_EQ(line, QRectF(40, 43.5, 316 - 12 - 40, 0.5));
    // A separator built with false keeps its geometry but is drawn at zero opacity.
    EXPECT_EQ((RowSeparator{40, false}.opacity()), 0);
}

TEST(RowSeparator, HairlineRendersOneDevicePixelEndingTwelvePointsShort) {
    const Appearance appearance{};
    // The expected ink is the glass line colour resolved for the default appearance.
    const QColor ink = GlassLine{}.color().resolve(appearance).toQColor();
    for (double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        QImage row = transparentImage({200, 44}, ratio);
        {
            QPainter painter(&row);
            RowSeparator{20, true}.paint(painter, QRectF(0, 0, 200, 44), appearance);
        }
        const int last = row.height() - 1;
        // Converts points to device pixels by truncating, so at ratio 2 the 188-point end is pixel
        // 376.
        const auto device = [ratio](double points) {
            return static_cast<int>(points * ratio);
        };
        // The checks sample the bottom pixel row at both ends of the line: the first pixel at the
        // 20-point inset and the last one before 200 - 12 = 188 points. Pixels just outside each
        // end, and the row above, must stay clear.
        EXPECT_TRUE(near(pixel(row, device(20), last), ink, 1));
        EXPECT_TRUE(near(pixel(row, device(188) - 1, last), ink, 1));
        EXPECT_EQ(pixel(row, device(188), last).alpha(), 0);
        EXPECT_EQ(pixel(row, device(20) - 1, last).alpha(), 0);
        EXPECT_EQ(pixel(row, device(100), last - 1).alpha(), 0);

        QImage hidden = transparentImage({200, 44}, ratio);
        {
            QPainter painter(&hidden);
            RowSeparator{20, false}.paint(painter, QRectF(0, 0, 200, 44), appearance);
        }
        // A hidden separator leaves even the middle of its row untouched.
        EXPECT_EQ(pixel(hidden, device(100), last).alpha(), 0);
    }
}

TEST(SettingRowLayout, TextWidthFixesTheColumnAndTheControlStaysAtTheEnd) {
    const QSizeF trailing(172, 22);
    // With a glyph, the title starts at 12 + 24 + 8 = 44, and the fixed text width of 120 makes it
    // exactly that wide; it is centred vertically at (44 - 16) / 2 = 14.
    const auto fixed = SettingRow::Layout::compute({316, 44}, true, false, 1, 120.0, trailing);
    ASSERT_TRUE(fixed.glyph);
    EXPECT_EQ(*fixed.glyph, QRectF(12, 14, 24, 16));
    EXPECT_EQ(fixed.title, QRectF(44, 14, 120, 16));
    ASSERT_TRUE(fixed.trailing);
    // The trailing control is pinned to the right margin whatever the title width is.
    EXPECT_EQ(fixed.trailing->right(), 316 - 12);
    EXPECT_FALSE(fixed.detail);

    const auto free =
        SettingRow::Layout::compute({316, 44}, true, false, 1, std::nullopt, trailing);
    // Without a fixed width, the title takes what is left: 316 minus the 12 right margin, the 172
    // control, an 8-point gap and the 44 start, which is 80.
    EXPECT_EQ(free.title.width(), 316 - 12 - 172 - 8 - 44);
    EXPECT_EQ(free.trailing->right(), 316 - 12);
}

TEST(SettingRowLayout, EmptyGlyphAndDetailTakeNoRoom) {
    const auto bare = SettingRow::Layout::compute({316, 44}, false, false, 2, std::nullopt, {});
    EXPECT_FALSE(bare.glyph);
    EXPECT_FALSE(bare.detail);
    // With no glyph, the title starts at the 12-point margin and spans between both margins, 316 -
    // 24 = 292.
    EXPECT_EQ(bare.title, QRectF(12, 14, 316 - 24, 16));

    // Title 16, gap 2, two lines of 14: 46 tall, centred in 60.
    const auto detailed = SettingRow::Layout::compute({316, 60}, false, true, 2, std::nullopt, {});
    // (60 - 46) / 2 = 7. The detail then starts at 7 + 16 + 2 = 25 and is 2 × 14 = 28 tall.
    EXPECT_EQ(detailed.title.top(), 7);
    ASSERT_TRUE(detailed.detail);
    EXPECT_EQ(*detailed.detail, QRectF(12, 25, 316 - 24, 28));
    // The fills stop 4 points short of every edge.
    EXPECT_EQ(detailed.fill, QRectF(4, 4, 308, 52));
}

TEST(SettingRowFills, ALinkedRowNeverShowsTheHoverFill) {
    // When the first argument is true, the middle value is 0 even with the second argument true;
    // when the first is false, the hover argument passes straight through.
    EXPECT_EQ(SettingRow::Fills::target(true, true, true), (SettingRow::Fills{1, 0, 1}));
    EXPECT_EQ(SettingRow::Fills::target(true, false, false), (SettingRow::Fills{1, 0, 0}));
    EXPECT_EQ(SettingRow::Fills::target(false, true, true), (SettingRow::Fills{0, 1, 1}));
    const Appearance appearance{};
    // A first argument of 1 resolves to rowLinked and 0 resolves to rowLinkedInactive from the
    // palette.
    EXPECT_EQ(SettingRow::Fills::linkedColor(1, appearance),
              Palette::rowLinked.resolve(appearance));
    EXPECT_EQ(SettingRow::Fills::linkedColor(0, appearance),
              Palette::rowLinkedInactive.resolve(appearance));
}

// Widget tests use the ComponentTest fixture for its main queue and its settable appearance.
class SettingRowTest : public ComponentTest {};

TEST_F(SettingRowTest, FillsFadeOverTheirTimeAndFasterUnderReduceMotion) {
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        appearance->set(Appearance{false, false, reduce, false});
        // Fills take 0.2 s, or 0.1 s under reduce motion.
        const double seconds = reduce ? 0.1 : 0.2;
        SettingRow row(fields("Volume"));
        EXPECT_EQ(row.shownFills().hover, 0);
        row.setHovered(true);
        main->advance(seconds / 2);
        const double halfway = row.shownFills().hover;
        EXPECT_GT(halfway, 0.5); // the curve starts fast
        EXPECT_LT(halfway, 1);
        main->advance(seconds / 2);
        EXPECT_EQ(row.shownFills().hover, 1);

        // Linking takes over from the hover fill, both moving over the same time.
        row.setLinked(true);
        // One millisecond before the end of a fade period both fills are still moving; the last
        // millisecond lands them at 1 and 0.
        main->advance(seconds - 0.001);
        EXPECT_LT(row.shownFills().linked, 1);
        EXPECT_GT(row.shownFills().hover, 0);
        main->advance(0.001);
        EXPECT_EQ(row.shownFills().linked, 1);
        EXPECT_EQ(row.shownFills().hover, 0);

        // The pointer leaving a linked row changes nothing.
        row.setHovered(false);
        // No queued timer means the pointer leaving did not start any fade.
        EXPECT_EQ(main->pendingCount(), 0u);
    }
}

TEST_F(SettingRowTest, LinkedAndHoveredFillsRenderInsideTheRow) {
    SettingRow row(fields("Volume"));
    row.resize(316, 44);
    const Appearance standard{};
    // Point (160, 8) lies inside the fill area; with no hover and no link the row paints nothing
    // there.
    const QColor blank = colorAt(render(row, 1), 160, 8);
    EXPECT_EQ(blank.alpha(), 0);

    row.setHovered(true);
    main->advance(1);
    // Rendering at two ratios checks that the fill is laid out in points, not device pixels.
    for (double ratio : {1.0, 2.0}) {
        const QImage hovered = render(row, ratio);
        EXPECT_TRUE(
            near(colorAt(hovered, 160, 8), Palette::rowHover.resolve(standard).toQColor(), 2));
        // (2, 22) and (160, 2) fall within the 4-point inset around the fill, so they stay clear.
        EXPECT_EQ(colorAt(hovered, 2, 22).alpha(), 0);
        EXPECT_EQ(colorAt(hovered, 160, 2).alpha(), 0);
    }

    // The window is not active offscreen: the inactive linked colour.
    row.setLinked(true);
    main->advance(1);
    const QImage linked = render(row, 2);
    EXPECT_TRUE(
        near(colorAt(linked, 160, 8), Palette::rowLinkedInactive.resolve(standard).toQColor(), 2));
}

TEST_F(SettingRowTest, WindowActivationFadesTheLinkedColour) {
    SettingRow row(fields("Volume"));
    row.setLinked(true);
    main->advance(1);
    // The row has not been shown or activated yet, so the active fill rests at 0.
    EXPECT_EQ(row.shownFills().active, 0);
    row.show();
    QApplication::setActiveWindow(&row);
    // Some platforms ignore activation requests, so the test skips there instead of failing.
    if (!row.isActiveWindow())
        GTEST_SKIP() << "this platform does not activate windows";
    // At 0.1 s the active fill is partway; by 0.2 s it is complete, so this fade takes 0.2 s.
    main->advance(0.1);
    EXPECT_GT(row.shownFills().active, 0);
    EXPECT_LT(row.shownFills().active, 1);
    main->advance(0.1);
    EXPECT_EQ(row.shownFills().active, 1);
    EXPECT_EQ(row.shownFills().linked, 1);
}

TEST_F(SettingRowTest, TitleIsCutToOneLineAndTheGlyphSlotIsHidden) {
    auto* chip = new QWidget;
    chip->setFixedSize(24, 16);
    SettingRow::Fields narrow = fields("A title far too long to fit in the little column it gets");
    // textWidth fixes the title column at 80 points, much narrower than the title needs.
    narrow.textWidth = 80;
    SettingRow row(narrow, chip, nullptr, control({60, 20}));
    row.resize(316, 44);
    row.show();
    const QString shown = row.titleLabel()->shownText();
    // U+2026 is the ellipsis that the label puts at the end of a cut title.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_EQ(row.titleLabel()->width(), 80);
    // QRect's right() is inclusive, hence the + 1 before comparing against the 12-point margin.
    EXPECT_EQ(row.trailing()->geometry().right() + 1, 316 - 12);
    // The label keeps the full title as its text; only the shown text is cut.
    EXPECT_EQ(row.titleLabel()->text(), row.fields().title);

    // The chip's parent is the glyph slot, which accessibility reports as invisible and childless.
    QAccessibleInterface* slot = QAccessible::queryAccessibleInterface(chip->parentWidget());
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->state().invisible);
    EXPECT_EQ(slot->childCount(), 0);
}

TEST(InsetSectionLayout, CaptionAboveTheIslandFlatAndInsideItOnGlass) {
    // Flat: the caption is 16 tall at the top, then a 4-point gap, with the island and content
    // both at 20 and 88 tall.
    const auto flat = InsetSection::Layout::compute(316, false, true, 88);
    ASSERT_TRUE(flat.title);
    EXPECT_EQ(*flat.title, QRectF(0, 0, 316, 16));
    EXPECT_EQ(flat.island, QRectF(0, 20, 316, 88));
    EXPECT_EQ(flat.content, QRectF(0, 20, 316, 88));

    const auto glass = InsetSection::Layout::compute(316, true, true, 88);
    ASSERT_TRUE(glass.title);
    // On glass, the caption moves inside the island, inset 8 from the left and 12 from the top.
    // Content starts at 12 + 16 + 2 = 30, and the island grows to 30 + 88 + 4 = 122.
    EXPECT_EQ(*glass.title, QRectF(8, 12, 308, 16));
    EXPECT_EQ(glass.content, QRectF(0, 30, 316, 88));
    EXPECT_EQ(glass.island, QRectF(0, 0, 316, 122));

    for (const bool onGlass : {false, true}) {
        const auto bare = InsetSection::Layout::compute(316, onGlass, false, 88);
        EXPECT_FALSE(bare.title);
        EXPECT_EQ(bare.island.top(), 0);
        EXPECT_EQ(bare.content.top(), onGlass ? 4 : 0);
        // Without a caption, glass still pads the content by 4 above and 4 below, 4 + 88 + 4 = 96,
        // while flat adds nothing.
        EXPECT_EQ(bare.height, onGlass ? 96 : 88);
    }
}

TEST_F(SettingRowTest, SectionFollowsThePanelsGlassValue) {
    QWidget panel;
    auto* rows = new QWidget;
    rows->setFixedHeight(88);
    auto* section = new InsetSection(QStringLiteral("Edges"), rows, &panel);
    // Flat, the natural height is caption 16 + gap 4 + rows 88 = 108.
    section->resize(316, section->heightForWidth(316));
    EXPECT_EQ(section->height(), 16 + 4 + 88);
    // Glass is set on the parent panel, not on the section, and the section's height follows it.
    PanelEnvironment::setGlass(&panel, true);
    EXPECT_EQ(section->heightForWidth(316), 4 + 8 + 16 + 2 + 88 + 4);
    EXPECT_EQ(InsetSection::island().radius, 24);
}

} // namespace
} // namespace lumaret::test

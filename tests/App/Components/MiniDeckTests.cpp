/*
 * Checks MiniDeck's frame sizing, the band look it derives from an ActionLayout, and its painted
 * output at ratios 1 and 2. With no width it draws the card at MiniDeck::cardSize with the pad
 * inside. Given a width, it draws the pad alone scaled to fill that width, which changes scale and
 * px in the look.
 */
#include "ComponentFixture.h"

#include "App/UI/Settings/Theme/EdgeStyle.h"
#include "App/UI/Settings/Components/MiniDeck.h"
#include "App/UI/Settings/Art/ThumbPaths.h"

#include <QAccessible>

namespace lumaret::test {
namespace {

const Appearance standard{};

TEST(MiniDeck, FrameIsTheCardOrThePadFittedToTheWidth) {
    const QRectF pad = MiniDeck::padRect();
    EXPECT_NEAR(pad.x(), 17.566, 0.01);
    EXPECT_NEAR(pad.y(), 11.068, 0.01);
    EXPECT_NEAR(pad.width(), 108.868, 0.01);
    EXPECT_NEAR(pad.height(), 67.864, 0.01);
    // With no width the frame is the 144 × 90 card. With a width it keeps the pad's aspect: 292 ×
    // 67.864 / 108.868 ≈ 182.02, rounded to 182.
    EXPECT_EQ(MiniDeck::frameSize(std::nullopt), QSizeF(144, 90));
    EXPECT_EQ(MiniDeck::frameSize(292.0), QSizeF(292, 182));
    EXPECT_EQ(MiniDeck::frameSize(292.0).height(), std::round(292 * pad.height() / pad.width()));

    MiniDeck fitted(EdgeWidth::medium, ActionLayout::standard(), 292.0);
    EXPECT_EQ(fitted.size(), QSize(292, 182));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(&fitted)->state().invisible);
}

TEST(MiniDeck, BandsLightTheEdgesWithActions) {
    // Top is listed with SlideAction::none and must look the same as edges that have no entry at
    // all.
    ActionLayout layout({{Edge::left, SlideAction::volume}, {Edge::top, SlideAction::none}}, {});
    const auto look = MiniDeck::Look::make(layout, std::nullopt, standard, 2);
    const auto& left = look.bands[static_cast<std::size_t>(Edge::left)];
    EXPECT_TRUE(left.lit);
    EXPECT_EQ(left.color, EdgeStyle::colors(Edge::left).mid);
    // A lit band uses its edge's mid colour with 0.5 and 0.3, and unlit bands take the neutral
    // foot colour with 0.14 and 0.08.
    EXPECT_EQ(left.start, 0.5);
    EXPECT_DOUBLE_EQ(left.middle, 0.3);
    for (Edge edge : {Edge::right, Edge::bottom, Edge::top}) {
        const auto& band = look.bands[static_cast<std::size_t>(edge)];
        EXPECT_FALSE(band.lit);
        EXPECT_EQ(band.color, look.palette.footNeutral);
        EXPECT_EQ(band.start, 0.14);
        EXPECT_EQ(band.middle, 0.08);
    }
    // At ratio 2 on the card px is 0.5, and on the fitted pad at ratio 1 below it is 1 / scale.
    EXPECT_EQ(look.px, 0.5);

    const auto strong =
        MiniDeck::Look::make(layout, 292.0, Appearance{false, true, false, false}, 1);
    // Increased contrast multiplies a lit band's values by 1.3: 0.5 becomes 0.65 and 0.3 becomes
    // 0.39. The scale is 292 / 108.868 ≈ 2.682.
    EXPECT_EQ(strong.bands[0].start, 0.65);
    EXPECT_DOUBLE_EQ(strong.bands[0].middle, 0.39);
    EXPECT_DOUBLE_EQ(strong.scale, 292 / MiniDeck::padRect().width());
    EXPECT_DOUBLE_EQ(strong.px, 1 / strong.scale);
}

TEST(MiniDeck, CardIsCutToItsCornersAndTheFittedPadHasNoCard) {
    const ActionLayout layout({{Edge::left, SlideAction::volume}}, {});
    for (double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        QImage card = transparentImage(MiniDeck::cardSize, ratio);
        {
            QPainter painter(&card);
            MiniDeck::paint(painter, MiniDeck::cardSize, EdgeWidth::medium,
                            MiniDeck::Look::make(layout, std::nullopt, standard, ratio));
        }
        // The card's corners are cut away, and the middle of its top edge and its centre are fully
        // opaque.
        EXPECT_EQ(colorAt(card, 0.5, 0.5).alpha(), 0);
        EXPECT_EQ(colorAt(card, 143.5, 89.5).alpha(), 0);
        EXPECT_EQ(colorAt(card, 72, 2).alpha(), 255);
        EXPECT_EQ(colorAt(card, 72, 45).alpha(), 255);

        const QSizeF fitted = MiniDeck::frameSize(292.0);
        QImage pad = transparentImage(fitted, ratio);
        {
            QPainter painter(&pad);
            MiniDeck::paint(painter, fitted, EdgeWidth::medium,
                            MiniDeck::Look::make(layout, 292.0, standard, ratio));
        }
        // No card fill and no slab: the middle of the glass stays clear, the
        // lit left band shows in its colour at the glass edge.
        EXPECT_EQ(colorAt(pad, 146, 91).alpha(), 0);
        // Three points in from the left at mid-height lies on the lit left band, whose colour must
        // be bluer than red.
        const QColor band = colorAt(pad, 3, 91);
        EXPECT_GT(band.alpha(), 0);
        EXPECT_GT(band.blue(), band.red());
    }
}

TEST(MiniDeck, CornerActionsDoNotChangeThePicture) {
    ActionLayout a({{Edge::right, SlideAction::brightness}},
                   {{Corner::topLeft, CornerAction::mute}});
    ActionLayout b({{Edge::right, SlideAction::brightness}}, {});
    const auto lookA = MiniDeck::Look::make(a, std::nullopt, standard, 1);
    const auto lookB = MiniDeck::Look::make(b, std::nullopt, standard, 1);
    // Corner actions feed nothing into the bands, so layouts that differ only in a corner action
    // give equal bands.
    EXPECT_EQ(lookA.bands, lookB.bands);
}

} // namespace
} // namespace lumaret::test

/*
 * Checks how panel islands, glass panes and panel buttons choose their look from the appearance
 * and the system gates, and how they paint at ratios 1 and 2. look() folds its inputs into a plain
 * value of kind, radius, fill, rim and opacity, and paint draws only from that value. So most
 * cases compare looks, and a few sample painted pixels to check the radius, the rim and the
 * clipping.
 */
#include "ComponentFixture.h"

#include "App/UI/ContinuousCorners.h"
#include "App/UI/Settings/Components/GlassPane.h"
#include "App/UI/Settings/Theme/Palette.h"
#include "App/UI/Settings/Components/PanelButton.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"
#include "App/UI/Settings/Components/PanelIsland.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace lumaret::test {
namespace {

// These gates describe a system that has the glass look, which the default SystemGates{} lacks.
constexpr SystemGates glassSystem{true, true, false};
const Appearance light{};
const Appearance darkIncreased{true, true, false, false};

TEST(PanelIsland, OutsideThePanelItIsFlatWithRadiusTwelve) {
    QWidget outside;
    // A widget with no panel above it gets the flat look with radius 12 and full content opacity,
    // whatever radius was asked for.
    const PanelIsland::Look look = panelIsland(24, false).look(&outside);
    EXPECT_EQ(look.kind, PanelIsland::Kind::flat);
    EXPECT_EQ(look.radius, 12);
    EXPECT_EQ(look.contentOpacity, 1);
}

TEST(PanelIsland, LookFollowsGlassGateAndPlain) {
    // Glass needs both the panel's glass and a system that has the look.
    const PanelIsland::Look glass = panelIsland(24, true).look(true, 0.25, light, glassSystem);
    EXPECT_EQ(glass.kind, PanelIsland::Kind::glass);
    EXPECT_EQ(glass.radius, 24);
    EXPECT_EQ(glass.contentOpacity, 0.25);
    EXPECT_EQ(glass.fill, PanelIsland::material(ColorScheme::light));

    // Without system gates the same request falls back to flat, which drops the radius to 12 and
    // ignores the requested opacity.
    const PanelIsland::Look noGate = panelIsland(24, false).look(true, 0.25, light);
    EXPECT_EQ(noGate.kind, PanelIsland::Kind::flat);
    EXPECT_EQ(noGate.radius, 12);
    EXPECT_EQ(noGate.contentOpacity, 1);

    // With the first look flag off, the island's own flag picks plain. Flat, below, takes its fill
    // and rim from the palette for the appearance.
    const PanelIsland::Look plain = panelIsland(24, true).look(false, 1, light, glassSystem);
    EXPECT_EQ(plain.kind, PanelIsland::Kind::plain);

    const PanelIsland::Look flat = panelIsland(24, false).look(false, 1, darkIncreased);
    EXPECT_EQ(flat.fill, Palette::sectionFill.resolve(darkIncreased));
    EXPECT_EQ(flat.rim, Palette::sectionRim.resolve(darkIncreased));
    EXPECT_EQ(flat.rimWidth, 1);
}

TEST(PanelIsland, MaterialIsGreyAtHalfOpacityAndNoSystemGlass) {
    // Both schemes use 52 % opacity, and only the grey differs.
    EXPECT_EQ(PanelIsland::material(ColorScheme::dark), (ColorValue{0x1A1A1A, 0.52}));
    EXPECT_EQ(PanelIsland::material(ColorScheme::light), (ColorValue{0xE6E6E6, 0.52}));
    // No system glass is reported here, so glass appears only when gates are passed in.
    EXPECT_FALSE(PanelIsland::systemGlass());
}

// The inset along the diagonal from a corner at which a rounded rectangle
// of `radius` starts to be filled.
double diagonalReach(double radius) {
    // Steps 0.05 along the diagonal from the top-left corner of a 200 × 100 shape. It returns
    // radius when nothing short of it is filled.
    const QPainterPath shape = continuousRoundedRect(QRectF(0, 0, 200, 100), radius);
    for (double d = 0; d < radius; d += 0.05)
        if (shape.contains(QPointF(d, d)))
            return d;
    return radius;
}

TEST(PanelIsland, RendersItsRadiusAndRimAtBothRatios) {
    const double reach12 = diagonalReach(12);
    const double reach24 = diagonalReach(24);
    // The reaches must be more than 2 apart, so that a point between them is inside the radius-12
    // shape and outside the radius-24 one.
    ASSERT_LT(reach12 + 2, reach24);
    const double between = (reach12 + reach24) / 2;
    for (double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        // The flat island ignores the radius it is given.
        QImage flat = transparentImage({200, 100}, ratio);
        {
            QPainter painter(&flat);
            PanelIsland::paint(painter, QRectF(0, 0, 200, 100),
                               panelIsland(24, false).look(false, 1, darkIncreased));
        }
        QImage glass = transparentImage({200, 100}, ratio);
        {
            QPainter painter(&glass);
            PanelIsland::paint(painter, QRectF(0, 0, 200, 100),
                               panelIsland(24, false).look(true, 1, darkIncreased, glassSystem));
        }
        // Flat draws radius 12 even when given 24, so the in-between point is filled. Glass keeps
        // 24, so that point is empty and the one 2 points past its reach is filled.
        EXPECT_GT(colorAt(flat, between, between).alpha(), 0);
        EXPECT_EQ(colorAt(glass, between, between).alpha(), 0);
        EXPECT_GT(colorAt(glass, reach24 + 2, reach24 + 2).alpha(), 0);

        // Increased contrast shows the rim one point inside the outline, over the fill.
        const QColor middle = colorAt(flat, 100, 50);
        const QColor rim = colorAt(flat, 100, 0.5);
        // The top row must be more than 20 alpha above the middle.
        EXPECT_GT(rim.alpha(), middle.alpha() + 20);
        // Standard contrast: no rim at all.
        QImage standard = transparentImage({200, 100}, ratio);
        {
            QPainter painter(&standard);
            PanelIsland::paint(painter, QRectF(0, 0, 200, 100),
                               panelIsland(24, false).look(false, 1, light));
        }
        // In standard contrast the top row matches the middle within 2.
        EXPECT_TRUE(near(colorAt(standard, 100, 0.5), colorAt(standard, 100, 50), 2));
    }
}

TEST(GlassPane, ReducedTransparencyIsOpaqueOnEverySystem) {
    // Reduced transparency, the fourth flag, overrides both gates and both schemes. All four
    // combinations give opaque backdrops with the opaque palette colours, and the sidebar rim has
    // zero alpha.
    for (const SystemGates gates : {SystemGates{}, glassSystem}) {
        for (const bool dark : {false, true}) {
            const Appearance appearance{dark, false, false, true};
            const auto overlay = GlassPane::look(GlassPane::Kind::overlay, appearance, gates);
            EXPECT_EQ(overlay.backdrop, GlassPane::Backdrop::opaque);
            EXPECT_EQ(overlay.fill, Palette::overlayOpaque.resolve(appearance));
            EXPECT_EQ(overlay.rim, Palette::overlayOpaqueRim.resolve(appearance));
            const auto sidebar = GlassPane::look(GlassPane::Kind::sidebar, appearance, gates);
            EXPECT_EQ(sidebar.backdrop, GlassPane::Backdrop::opaque);
            EXPECT_EQ(sidebar.fill, Palette::sidebarOpaque.resolve(appearance));
            EXPECT_EQ(sidebar.rim.alpha, 0);
        }
    }
}

TEST(GlassPane, GlassWithTheGateElseMaterials) {
    const Appearance dark{true, false, false, false};
    const auto darkSidebar = GlassPane::look(GlassPane::Kind::sidebar, dark, glassSystem);
    EXPECT_EQ(darkSidebar.backdrop, GlassPane::Backdrop::glass);
    // With the gates, the dark sidebar gets a fixed tint at 15 % opacity and a rim clipped to its
    // shape.
    EXPECT_EQ(darkSidebar.fill, (ColorValue{0x5D626B, 0.15}));
    EXPECT_EQ(darkSidebar.rim, Palette::sidebarDarkRim.resolve(dark));
    EXPECT_TRUE(darkSidebar.rimClipped);
    EXPECT_EQ(GlassPane::look(GlassPane::Kind::overlay, dark, glassSystem).backdrop,
              GlassPane::Backdrop::glass);

    // Without gates, the default argument, the overlay falls back to the material backdrop and the
    // light sidebar to its flat palette fill.
    EXPECT_EQ(GlassPane::look(GlassPane::Kind::overlay, dark).backdrop,
              GlassPane::Backdrop::material);
    EXPECT_EQ(GlassPane::look(GlassPane::Kind::sidebar, light).fill,
              Palette::sidebarFlatLight.resolve(light));
}

TEST(GlassPane, ClippedRimShowsOnlyInsideTheShape) {
    const Appearance dark{true, false, false, false};
    for (double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        QImage picture = transparentImage({60, 40}, ratio);
        QPainterPath shape;
        shape.addRect(10, 10, 40, 20);
        {
            QPainter painter(&picture);
            GlassPane::paint(painter, shape,
                             GlassPane::look(GlassPane::Kind::sidebar, dark, glassSystem));
        }
        // Half a point above the rectangle's top at 10 nothing is drawn. Half a point inside it,
        // the rim makes the pixel more opaque than the centre.
        EXPECT_EQ(colorAt(picture, 30, 9.5).alpha(), 0);
        EXPECT_GT(colorAt(picture, 30, 10.5).alpha(), colorAt(picture, 30, 20).alpha());
    }
}

TEST(PanelButtonStyle, CapsuleBySizeStateAndEnabling) {
    struct Case {
        ControlSize size;
        bool pressed;
        bool enabled;
        PanelButtonStyle::Capsule expected;
    };
    // The first three values depend only on size: regular and large give 13, 12 and 24, and small
    // and mini give 11, 10 and 20. The fourth rises from 0.25 to 0.35 when pressed, and the fifth
    // falls from 1 to 0.4 when disabled.
    const Case cases[] = {
        {ControlSize::regular, false, true, {13, 12, 24, 0.25, 1}},
        {ControlSize::large, true, true, {13, 12, 24, 0.35, 1}},
        {ControlSize::small, false, false, {11, 10, 20, 0.25, 0.4}},
        {ControlSize::mini, true, true, {11, 10, 20, 0.35, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelButtonStyle::capsule(c.size, c.pressed, c.enabled), c.expected);
}

TEST(PanelButtonStyle, OnlyTheCapsuleTakesClicks) {
    PanelButton button(QStringLiteral("Quit"));
    button.resize(button.sizeHint());
    EXPECT_EQ(button.height(), 24);
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    // Sends a synchronous press and release at the same point, which is what QAbstractButton needs
    // before it emits clicked.
    auto click = [&](QPoint at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, button.mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&button, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, button.mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&button, &release);
    };
    // The top-left corner lies outside the rounded capsule and must not click, but the centre
    // must.
    click(QPoint(0, 0));
    EXPECT_EQ(clicks, 0);
    click(QPoint(button.width() / 2, button.height() / 2));
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace lumaret::test

/*
 * Checks the rows that panel pages are built from: navigation and menu-like rows, the footer,
 * plain and stacked setting rows, the switch and the hint. The fixture renders each row on black
 * in a dark appearance, so any drawn hover fill or hairline differs from the background. It sends
 * Enter and Leave events directly to toggle hover. Pixel checks run at device pixel ratios 1 and 2
 * so that thin lines land on real device pixels.
 */
#include "App/UI/Panel/Pages/PanelHint.h"
#include "App/UI/Panel/Pages/PanelRow.h"
#include "App/UI/Panel/Pages/PanelSwitch.h"
#include "App/UI/Panel/Pages/StackedRow.h"
#include "App/UI/Panel/PanelActions.h"
#include "App/UI/Panel/PanelView/Footer.h"
#include "App/UI/Panel/PanelView/MenuLikeRow.h"
#include "App/UI/Panel/PanelView/NavRow.h"
#include "App/UI/Panel/PanelView/WrappedText.h"
#include "App/UI/Settings/Components/ElidedLabel.h"
#include "App/UI/Settings/Theme/Modifiers.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"
#include "PanelFixture.h"

#include <QAccessible>
#include <QEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace lumaret::test {
namespace {

class PanelRows : public PanelFixture {
protected:
    // A dark appearance makes the light hover fill and hairline easy to find on black.
    PanelRows() { appearance.set({.dark = true}); }

    // Passing only DrawChildren leaves out the widget's window background, so whatever is not
    // black was painted by the row itself.
    static QImage renderOn(QWidget& widget, double dpr) {
        QImage image(widget.size() * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::black);
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    // Sends a bare Enter or Leave event, which sets hover state without moving a real pointer.
    static void hover(QWidget& widget, bool on) {
        QEvent event(on ? QEvent::Enter : QEvent::Leave);
        QCoreApplication::sendEvent(&widget, &event);
    }
};

// A hovered NavRow fills from 3 px inside its edges. Unless it is the last row, it draws a
// separator on its bottom device pixel row starting 44 px in, so x 60 is inked and x 30 is not.
TEST_F(PanelRows, NavRowHighlightsThreePixelsInAndDrawsItsSeparatorUnlessLast) {
    for (const double dpr : {1.0, 2.0}) {
        NavRow row(PanelPage::feel, false, {});
        row.resize(316, NavRow::height);
        hover(row, true);
        const QImage hovered = renderOn(row, dpr);
        EXPECT_NE(at(hovered, {150, 14}), QColor(Qt::black)) << dpr;
        EXPECT_EQ(at(hovered, {150, 1}), QColor(Qt::black)) << "outside the 3 px inset, " << dpr;
        hover(row, false);
        const QImage plain = renderOn(row, dpr);
        EXPECT_EQ(at(plain, {150, 14}), QColor(Qt::black)) << dpr;
        // The hairline on the last device pixel row, from 44 px in.
        const double foot = NavRow::height - 1.0 / dpr;
        EXPECT_NE(at(plain, {60, foot}), QColor(Qt::black)) << dpr;
        EXPECT_EQ(at(plain, {30, foot}), QColor(Qt::black)) << dpr;

        NavRow last(PanelPage::about, true, {});
        last.resize(316, NavRow::height);
        EXPECT_EQ(at(renderOn(last, dpr), {60, foot}), QColor(Qt::black)) << dpr;
    }
}

// Clicking at x 300, y 2, far from the title, still runs the action, and the row's accessible name
// is the page's title.
TEST_F(PanelRows, NavRowReadsAsItsTitleAndRunsItsAction) {
    int runs = 0;
    NavRow row(PanelPage::apps, false, [&runs] { ++runs; });
    row.resize(316, NavRow::height);
    EXPECT_EQ(row.accessibleName(), "App edges");
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(300, 2));
    EXPECT_EQ(runs, 1) << "the whole row takes clicks";
}

// Unlike NavRow, the menu-like row's hover fill reaches y 1 and the middle, so it has no inset at
// the top.
TEST_F(PanelRows, MenuLikeRowHighlightsItsWholeHeight) {
    for (const double dpr : {1.0, 2.0}) {
        MenuLikeRow row(QStringLiteral("Quit Lumaret"), QStringLiteral("Ctrl+Q"), {});
        row.resize(316, MenuLikeRow::height);
        hover(row, true);
        const QImage image = renderOn(row, dpr);
        EXPECT_NE(at(image, {158, 1}), QColor(Qt::black)) << dpr;
        EXPECT_NE(at(image, {158, 22.5}), QColor(Qt::black)) << dpr;
    }
}

// Swaps the static checkForUpdates hook for a counter and restores it afterwards. The footer is 48
// tall and 56 when its parent is marked glass.
TEST_F(PanelRows, FooterRunsTheUpdateHookAndShowsTheQuitHint) {
    const auto saved = PanelActions::checkForUpdates;
    int checks = 0;
    PanelActions::checkForUpdates = [&checks] { ++checks; };
    Footer footer;
    footer.resize(316, footer.sizeHint().height());
    EXPECT_EQ(footer.sizeHint().height(), 48) << "no padding without glass";
    footer.updatesRow()->click();
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(footer.updatesRow()->accessibleName(), QStringLiteral("Check for Updates\u2026"));
    EXPECT_EQ(footer.quitRow()->shortcutHint(), QStringLiteral("Ctrl+Q"));
    PanelActions::checkForUpdates = saved;

    QWidget glass;
    PanelEnvironment::setGlass(&glass, true);
    auto* onGlass = new Footer(&glass);
    EXPECT_EQ(onGlass->sizeHint().height(), 48 + 8);
}

// A row without detail is exactly minimumHeight tall. A long detail wraps to at least two lines,
// the row grows past minimumHeight, and the switch is centred on the whole row within 1.5 px.
TEST_F(PanelRows, PanelRowIsAtLeast40TallAndGrowsWithItsDetail) {
    PanelRow plain(QStringLiteral("Haptics"), std::nullopt, false,
                   new PanelSwitch(QStringLiteral("Haptics")));
    EXPECT_EQ(plain.sizeHint().height(), PanelRow::minimumHeight);

    const QString longDetail = QStringLiteral(
        "A long explanation that has to wrap onto several lines in a row of the panel, since "
        "nothing of it may be cut, however narrow the row is made by its page.");
    PanelRow detailed(QStringLiteral("Pointer hold"), longDetail, true,
                      new PanelSwitch(QStringLiteral("Pointer hold")));
    detailed.resize(316, detailed.heightForWidth(316));
    detailed.layout()->activate();
    // The number of lines is the wrapped text height divided by one line spacing.
    const int lines = detailed.detailText()->heightForWidth(detailed.detailText()->width()) /
                      detailed.detailText()->fontMetrics().lineSpacing();
    EXPECT_GE(lines, 2);
    EXPECT_GT(detailed.height(), PanelRow::minimumHeight);
    // The switch stays centred against the whole text block.
    QWidget* control = detailed.trailing();
    EXPECT_NEAR(control->geometry().center().y(), detailed.height() / 2.0, 1.5);
}

// A PanelRow's hairline starts 12 px in, so x 100 is inked and x 6 stays black. A last StackedRow
// draws none.
TEST_F(PanelRows, RowsDrawTheirHairlineUnlessLast) {
    for (const double dpr : {1.0, 2.0}) {
        PanelRow row(QStringLiteral("Magic Trackpad"), std::nullopt, false, nullptr);
        row.resize(316, 40);
        const double foot = 40 - 1.0 / dpr;
        EXPECT_NE(at(renderOn(row, dpr), {100, foot}), QColor(Qt::black)) << dpr;
        EXPECT_EQ(at(renderOn(row, dpr), {6, foot}), QColor(Qt::black)) << "12 px in, " << dpr;
        StackedRow last(QStringLiteral("Slide speed"), std::nullopt, true, new QWidget);
        last.resize(316, last.sizeHint().height());
        EXPECT_EQ(at(renderOn(last, dpr), {100, last.height() - 1.0 / dpr}), QColor(Qt::black));
    }
}

TEST_F(PanelRows, StackedRowPutsItsControlUnderTheTitle) {
    auto* control = new QWidget;
    control->setFixedHeight(20);
    StackedRow row(QStringLiteral("Slide speed"), std::nullopt, false, control);
    row.resize(316, row.sizeHint().height());
    row.show();
    settle();
    EXPECT_EQ(row.titleLabel()->x(), StackedRow::inset);
    EXPECT_EQ(control->x(), StackedRow::inset);
    // The control sits one spacing below the title's bottom edge. QRect::bottom is inclusive,
    // hence the + 1.
    EXPECT_EQ(control->y(), row.titleLabel()->geometry().bottom() + 1 + StackedRow::spacing);
}

// One click emits toggled(true) once and sets the accessible checked state. When on, the knob's
// place is white and the off place shows the blue accent track.
TEST_F(PanelRows, SwitchWritesAtOnceAndDrawsItsState) {
    PanelSwitch toggle(QStringLiteral("Haptics"), false);
    toggle.resize(toggle.sizeHint());
    QSignalSpy writes(&toggle, &QAbstractButton::toggled);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    ASSERT_EQ(writes.count(), 1);
    EXPECT_TRUE(writes.front().front().toBool());
    EXPECT_EQ(toggle.accessibleName(), "Haptics");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&toggle);
    ASSERT_NE(accessible, nullptr);
    EXPECT_TRUE(accessible->state().checked);
    for (const double dpr : {1.0, 2.0}) {
        const QImage image = renderOn(toggle, dpr);
        const QRectF on = PanelSwitch::knobRect(toggle.size(), true);
        const QRectF off = PanelSwitch::knobRect(toggle.size(), false);
        EXPECT_EQ(at(image, on.center()), QColor(Qt::white)) << dpr;
        EXPECT_GT(at(image, off.center()).blue(), 200) << "the track's accent, " << dpr;
    }
}

// Without glass the hint is as wide as its text and uses the secondary ink, with only its symbol
// drawn in warning orange. On glass, without a symbol, it takes the full 316 width and 16 px more
// height for its island.
TEST_F(PanelRows, HintColoursOnlyItsSymbolAndTakesAnIslandOnGlass) {
    appearance.set({});
    PanelHint hint(std::string("exclamationmark.triangle.fill"), QStringLiteral("Not allowed yet."),
                   true);
    hint.resize(hint.sizeHint());
    EXPECT_LT(hint.sizeHint().width(), 316) << "as wide as its text without glass";
    EXPECT_EQ(hint.textView()->ink(), panelInk(PanelInk::Level::secondary));
    const QImage image = render(hint, 2);
    bool orange = false;
    const QRectF symbol = hint.symbolRect();
    // Samples the symbol rectangle every half logical pixel, which at ratio 2 is every device
    // pixel, looking for any orange one.
    for (double x = symbol.left(); x < symbol.right(); x += 0.5) {
        for (double y = symbol.top(); y < symbol.bottom(); y += 0.5) {
            const QColor c = at(image, {x, y});
            orange |= c.red() > 200 && c.green() > 90 && c.green() < 190 && c.blue() < 80;
        }
    }
    EXPECT_TRUE(orange) << "the warning colour";

    QWidget glass;
    PanelEnvironment::setGlass(&glass, true);
    auto* onGlass = new PanelHint(std::nullopt, QStringLiteral("Not allowed yet."), false, &glass);
    EXPECT_EQ(onGlass->sizeHint().width(), 316);
    EXPECT_EQ(onGlass->heightForWidth(316), hint.heightForWidth(316) + 16);
    EXPECT_TRUE(onGlass->symbolRect().isEmpty());
}

} // namespace
} // namespace lumaret::test

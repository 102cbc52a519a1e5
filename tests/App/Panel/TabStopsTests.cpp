// Tab through the whole panel, on every page, as the application builds it:
// every control that takes the focus shows a ring, drawn in light and dark at
// device pixel ratio 1 and 2, and neither the window nor its scroll area is a
// stop that shows nothing.

#include "App/Accessibility.h"
#include "App/UI/Panel/LumaretPanel.h"
#include "App/UI/Panel/PanelController.h"
#include "App/UI/Panel/PanelView/PanelNav.h"
#include "App/UI/Panel/PanelView/PanelRoot.h"
#include "App/UI/Settings/Theme/ApplicationPalette.h"
#include "PanelFixture.h"
#include "Platform/Appearance/AppearanceSource.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

namespace lumaret::test {
namespace {

const PanelPlacement::Screen laptop{QRectF(0, 0, 1440, 900), QRectF(0, 28, 1440, 872)};

class PanelTabStops : public PanelFixture {
protected:
    PanelTabStops() {
        Accessibility::setTrustCheck([] { return true; });
        controller.preferences = &prefs;
        controller.trayGeometry = [] {
            return std::optional<QRectF>(QRectF(1000, 4, 20, 20));
        };
        controller.screenFor = [](std::optional<QRectF>, QPoint) {
            return std::optional<PanelPlacement::Screen>(laptop);
        };
        controller.pointer = [] {
            return QPoint(700, 500);
        };
        controller.applicationState = [] {
            return Qt::ApplicationActive;
        };
        controller.clock = [this] {
            return now();
        };
        controller.nav().reducesMotion = [] {
            return true;
        };
    }
    ~PanelTabStops() override {
        controller.close(false);
        Accessibility::setTrustCheck(nullptr);
    }

    // Every control that Tab reaches in the open panel, once round. A control
    // with parts (the range slider's two knobs) is reached once per part.
    std::vector<QWidget*> tabStops() {
        QWidget* window = controller.panel();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        std::vector<QWidget*> stops;
        QWidget* first = nullptr;
        for (int i = 0; i < 80; ++i) {
            QWidget* from = QApplication::focusWidget();
            QTest::keyClick(from != nullptr ? from : window, Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            if (focus == nullptr || (focus == first && focus != from))
                break;
            if (first == nullptr)
                first = focus;
            if (std::ranges::find(stops, focus) == stops.end())
                stops.push_back(focus);
        }
        return stops;
    }

    // The device pixels around `stop` that its focus changes clearly.
    int focusPixels(QWidget* stop, double dpr) {
        QWidget* window = controller.panel();
        const QRect area =
            QRect(stop->mapTo(window, QPoint(0, 0)), stop->size()).adjusted(-4, -4, 4, 4) &
            window->rect();
        const auto shot = [&] {
            QImage image(area.size() * dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(Qt::black);
            window->render(&image, QPoint(), QRegion(area));
            return image;
        };
        stop->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QImage focused = shot();
        stop->clearFocus();
        QApplication::processEvents();
        const QImage plain = shot();
        int changed = 0;
        for (int y = 0; y < focused.height(); ++y) {
            for (int x = 0; x < focused.width(); ++x) {
                const QColor a = focused.pixelColor(x, y);
                const QColor b = plain.pixelColor(x, y);
                const int difference =
                    std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                              std::abs(a.blue() - b.blue())});
                changed += difference >= 48 ? 1 : 0;
            }
        }
        return changed;
    }

    static std::string name(QWidget* widget) {
        const QString accessible = widget->accessibleName();
        return std::string(widget->metaObject()->className()) + " \"" + accessible.toStdString() +
               "\"";
    }

    ApplicationPalette palette{AppearanceSource::shared()};
    PanelController controller;
};

TEST_F(PanelTabStops, EveryStopOnEveryPageShowsItsRingInBothAppearances) {
    controller.show(std::nullopt);
    settle();
    for (const PanelPage page : PanelPages::allCases) {
        // From the main page, as its rows lead.
        controller.nav().go(PanelPage::main);
        controller.nav().go(page);
        settle();
        const std::vector<QWidget*> stops = tabStops();
        EXPECT_GE(stops.size(), page == PanelPage::main ? 16u : 1u) << toString(page);
        for (const bool dark : {false, true}) {
            appearance.set({.dark = dark});
            QApplication::processEvents();
            for (QWidget* stop : stops) {
                SCOPED_TRACE(std::string(toString(page)) + (dark ? " dark " : " light ") +
                             name(stop));
                EXPECT_NE(stop, controller.panel());
                EXPECT_EQ(qobject_cast<QAbstractScrollArea*>(stop), nullptr);
                // At least a 2 px ring around a control of 10 px, a slider's knob.
                for (const double dpr : {1.0, 2.0})
                    EXPECT_GE(focusPixels(stop, dpr), static_cast<int>(2 * 4 * 10 * dpr * dpr))
                        << "at dpr " << dpr;
            }
        }
    }
}

// The fault: the first Tab after opening went to the footer, which was made
// before the page. Tab starts at the top and ends in the footer.
TEST_F(PanelTabStops, TabRunsFromTheHeadersSwitchDownThePageIntoTheFooter) {
    controller.show(std::nullopt);
    settle();
    QWidget* window = controller.panel();
    // From the window, which holds the keys as the panel opens.
    const std::vector<QWidget*> stops = tabStops();
    ASSERT_GE(stops.size(), 3u);
    EXPECT_EQ(name(stops.front()), "lumaret::PanelSwitch \"Lumaret\"");
    QWidget* footer = controller.root()->footerBox(PanelPage::main);
    ASSERT_NE(footer, nullptr);
    const auto inFooter = [footer](QWidget* stop) {
        return footer->isAncestorOf(stop);
    };
    const auto firstInFooter = std::ranges::find_if(stops, inFooter);
    ASSERT_NE(firstInFooter, stops.end());
    EXPECT_TRUE(std::all_of(firstInFooter, stops.end(), inFooter)) << "the footer comes last";
    // Down the page: no stop lies above the one before it.
    for (std::size_t i = 1; i < stops.size(); ++i) {
        const auto top = [window](QWidget* stop) {
            return stop->mapTo(window, QPoint()).y();
        };
        EXPECT_GE(top(stops[i]) + stops[i]->height(), top(stops[i - 1]))
            << name(stops[i - 1]) << " then " << name(stops[i]);
    }
}

// The edge width picker is one Tab stop, the chosen segment, and each arrow
// press moves the choice and stores it; with real keys from the window.
TEST_F(PanelTabStops, TheEdgeWidthPickerIsOneStopAndTheArrowsMoveTheChoice) {
    ASSERT_EQ(prefs.settings().edgeWidth, EdgeWidth::medium);
    controller.show(PanelPage::feel);
    settle();
    // The segments that a Tab round reaches.
    const auto segmentStops = [this] {
        std::vector<QWidget*> segments;
        for (QWidget* stop : tabStops()) {
            const QString title = stop->accessibleName();
            if (title == "Narrow" || title == "Medium" || title == "Wide")
                segments.push_back(stop);
        }
        return segments;
    };
    const std::vector<QWidget*> before = segmentStops();
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0]->accessibleName(), QStringLiteral("Medium"));

    // Tab on to the picker, then the arrows.
    for (int i = 0; i < 80 && QApplication::focusWidget() != before[0]; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), before[0]);
    struct Press {
        Qt::Key key;
        EdgeWidth stored;
    };
    const Press presses[] = {{Qt::Key_Right, EdgeWidth::wide},  {Qt::Key_Right, EdgeWidth::wide},
                             {Qt::Key_Left, EdgeWidth::medium}, {Qt::Key_Up, EdgeWidth::narrow},
                             {Qt::Key_Left, EdgeWidth::narrow}, {Qt::Key_Down, EdgeWidth::medium}};
    for (const Press& press : presses) {
        QTest::keyClick(QApplication::focusWidget(), press.key);
        settle();
        EXPECT_EQ(prefs.settings().edgeWidth, press.stored) << press.key;
        const auto* focus = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(focus->isChecked()) << "the focus goes with the choice";
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    settle();
    ASSERT_EQ(prefs.settings().edgeWidth, EdgeWidth::wide);
    const std::vector<QWidget*> after = segmentStops();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]->accessibleName(), QStringLiteral("Wide"));
}

// The fault: Tab right after Return on a page row went on through the page
// that slid away. And opening the panel lights no control.
TEST_F(PanelTabStops, APageReachedWithTheKeysTakesTheFocus) {
    controller.show(std::nullopt);
    settle();
    controller.panel()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller.panel()));
    EXPECT_EQ(QApplication::focusWidget(), controller.panel());
    QWidget* row = nullptr;
    for (QWidget* each : controller.panel()->findChildren<QWidget*>())
        if (each->accessibleName() == QStringLiteral("App edges") && each->isVisible())
            row = each;
    ASSERT_NE(row, nullptr);
    row->setFocus(Qt::TabFocusReason);
    QTest::keyClick(row, Qt::Key_Return);
    ASSERT_EQ(controller.nav().page(), PanelPage::apps);
    // The window holds the keys, and Tab starts on the page shown.
    EXPECT_EQ(QApplication::focusWidget(), controller.panel());
    QTest::keyClick(controller.panel(), Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->accessibleName(), QStringLiteral("Back"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->accessibleName(), QStringLiteral("App"));

    // Esc goes back to the main page, and the keys with it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    ASSERT_EQ(controller.nav().page(), PanelPage::main);
    EXPECT_EQ(QApplication::focusWidget(), controller.panel());
    QTest::keyClick(controller.panel(), Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(QApplication::focusWidget()->isVisible()) << name(QApplication::focusWidget());
}

} // namespace
} // namespace lumaret::test

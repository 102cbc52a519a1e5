// The main page's row highlight against real pointer crossings on the X server
// of $DISPLAY: run under a virtual server of its own (xvfb-run), never on a
// desktop in use, since it moves the pointer.

#include "App/Preferences.h"
#include "App/UI/Panel/Pages/MainPage.h"
#include "App/UI/Panel/PanelView/PanelNav.h"
#include "App/UI/Settings/Components/SettingRow.h"
#include "App/UI/Settings/Menus/PopUpButton.h"
#include "Platform/Defaults/MemoryDefaults.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

// After the test framework: Xlib's macros (None, Bool, Status) clash with its names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <memory>

namespace lumaret {
namespace {

// The pointer of the X server itself, moved and clicked as a person would.
class RealPointer {
public:
    RealPointer() : display_(XOpenDisplay(nullptr)) {}
    ~RealPointer() {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }
    RealPointer(const RealPointer&) = delete;
    RealPointer& operator=(const RealPointer&) = delete;

    bool isAvailable() const { return display_ != nullptr; }
    // Moves in small steps, as a hand does, letting Qt see each crossing.
    void moveTo(QPoint to) {
        const QPoint from = QCursor::pos();
        constexpr int steps = 8;
        for (int i = 1; i <= steps; ++i) {
            const QPoint at = from + (to - from) * i / steps;
            XTestFakeMotionEvent(display_, -1, at.x(), at.y(), CurrentTime);
            XFlush(display_);
            QTest::qWait(15);
        }
        QTest::qWait(60);
    }
    void click() {
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
        QTest::qWait(150);
    }

private:
    Display* display_;
};

QPoint centreOf(const QWidget* widget) {
    return widget->mapToGlobal(widget->rect().center());
}

QAction* itemWithSubmenu(QMenu* menu) {
    for (QAction* item : menu->actions())
        if (item->menu() != nullptr)
            return item;
    return nullptr;
}

class MainPageOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !pointer.isAvailable())
            GTEST_SKIP() << "needs an X server: run under xvfb-run with QT_QPA_PLATFORM=xcb";
        page = std::make_unique<MainPage>(prefs, nav);
        page->setFixedWidth(316);
        // At the right edge of the screen, as under a tray icon.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        page->move(screen.right() - 330, 30);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        page->activateWindow();
        pointer.moveTo(screen.center() + QPoint(-300, 0));
    }

    RealPointer pointer;
    MemoryDefaults defaults;
    Preferences prefs{defaults, false, [](const LumaretSettings&) {
                      }};
    PanelNav nav;
    std::unique_ptr<MainPage> page;
};

TEST_F(MainPageOnX11, LeavingFromTheShortcutSubmenuUnlightsTheCornersRow) {
    const Corner corner = Corner::bottomRight;
    PopUpButton* button = page->popUp(corner);
    pointer.moveTo(centreOf(button));
    ASSERT_TRUE(QTest::qWaitFor([&] { return nav.hover() == PadRegion::corner(corner); }));

    pointer.click();
    QMenu* menu = button->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    QAction* shortcut = itemWithSubmenu(menu);
    ASSERT_NE(shortcut, nullptr);
    pointer.moveTo(menu->mapToGlobal(menu->actionGeometry(shortcut).center()));
    QMenu* submenu = shortcut->menu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return submenu->isVisible(); }));
    pointer.moveTo(submenu->mapToGlobal(submenu->rect().center()));

    // Straight on from the submenu to somewhere else, where a click closes the menus.
    pointer.moveTo(QPoint(40, 700));
    pointer.click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !nav.hover().has_value(); }, 2000))
        << "the corner stays lit";
    EXPECT_FALSE(page->row(corner)->fields().hovered);

    // Back over the row, it lights again.
    pointer.moveTo(centreOf(page->row(corner)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return nav.hover() == PadRegion::corner(corner); }));
}

} // namespace
} // namespace lumaret

#include "App/UI/Panel/LumaretPanel.h"
#include "App/UI/Panel/MainMenu.h"
#include "App/UI/Panel/PadPicture.h"
#include "App/UI/Panel/PanelActions.h"
#include "App/UI/Panel/PanelController.h"
#include "App/UI/Panel/PanelView/PanelNav.h"
#include "App/UI/Panel/PanelView/PanelRoot.h"
#include "PanelFixture.h"
#include "Platform/Compositing/FakeWindowFrame.h"

#include <QMenu>
#include <QApplication>
#include <QBackingStore>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <map>
#include <vector>

namespace lumaret::test {
namespace {

const PanelPlacement::Screen laptop{QRectF(0, 0, 1440, 900), QRectF(0, 28, 1440, 872)};

// Sets a controller up on the fixture's clock, a fake tray and screen, and
// pages of heights the test chooses.
void configure(PanelController& controller, PanelFixture& fixture, Preferences& prefs,
               std::optional<QRectF>& tray, QPoint& pointer, Qt::ApplicationState& state,
               std::map<PanelPage, int>& heights, std::function<double()> clock) {
    (void)fixture;
    controller.preferences = &prefs;
    controller.trayGeometry = [&tray] { return tray; };
    controller.screenFor = [](std::optional<QRectF>, QPoint) { return laptop; };
    controller.pointer = [&pointer] { return pointer; };
    controller.applicationState = [&state] { return state; };
    controller.clock = clock;
    controller.nav().reducesMotion = [] { return false; };
    controller.pageMaker = [&heights](PanelPage page, Preferences&, PanelNav&) {
        auto* view = new QWidget;
        view->setFixedHeight(heights.count(page) ? heights[page] : 100);
        if (page == PanelPage::general)
            view->setObjectName(QStringLiteral("general"));
        return view;
    };
}

class PanelControllerTest : public PanelFixture {
protected:
    PanelControllerTest() {
        configure(controller, *this, prefs, tray, pointer, state, heights, [this] { return now(); });
    }

    void open(std::optional<PanelPage> page = std::nullopt) {
        controller.show(page);
        settle();
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = controller.panel()->focusWidget();
        QTest::keyClick(focus != nullptr ? focus : controller.panel(), static_cast<Qt::Key>(key),
                        modifiers);
        settle();
    }

    std::optional<QRectF> tray = QRectF(1000, 4, 20, 20);
    QPoint pointer{700, 500};
    Qt::ApplicationState state = Qt::ApplicationActive;
    std::map<PanelPage, int> heights{{PanelPage::main, 400}, {PanelPage::feel, 200}};
    PanelController controller;
};

TEST_F(PanelControllerTest, OpensAFramelessToolWindow340WideUnderTheTrayIcon) {
    open();
    LumaretPanel* panel = controller.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(panel->accessibleName(), "Lumaret");
    EXPECT_EQ(panel->geometry(), QRect(840, 32, 340, 412));
    EXPECT_EQ(controller.nav().maxHeight(), 860);
    EXPECT_TRUE(controller.nav().isOpen());
    panel->repaint();
    EXPECT_TRUE(controller.lastShowToPaint().has_value()) << "the window paints its background";
}

TEST_F(PanelControllerTest, AChangeOfAppearanceRepaintsTheOpenPanel) {
    QPointer<PadPicture> picture;
    controller.pageMaker = [&picture](PanelPage, Preferences& prefs, PanelNav&) {
        picture = new PadPicture(prefs, false);
        return picture.data();
    };
    appearance.set({.dark = true});
    open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.panel()));
    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture->drawing().repaints().body > 0; }));
    EXPECT_TRUE(picture->drawing().appearance().dark);

    // The desktop turns light while the panel stays open: the pad and the
    // window follow without a reopening.
    const int bodies = picture->drawing().repaints().body;
    appearance.set({.dark = false});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !picture->drawing().appearance().dark; }, 1000));
    EXPECT_GT(picture->drawing().repaints().body, bodies);
}

TEST_F(PanelControllerTest, PreparingMakesTheWindowHiddenWithoutPagesAndTheClickOpensIt) {
    controller.prepare();
    settle();
    LumaretPanel* panel = controller.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->testAttribute(Qt::WA_WState_Created)) << "the native window is made";
    EXPECT_FALSE(controller.nav().isOpen());
    EXPECT_EQ(controller.root()->pageView(PanelPage::main), nullptr) << "no page before a show";
    open();
    EXPECT_EQ(controller.panel(), panel) << "the same window opens";
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->geometry(), QRect(840, 32, 340, 412));
    EXPECT_NE(controller.root()->pageView(PanelPage::main), nullptr);
}

TEST_F(PanelControllerTest, WithoutATrayPlaceOpensAtTheTopRight) {
    tray.reset();
    open();
    EXPECT_EQ(controller.panel()->geometry(), QRect(1092, 36, 340, 412));
}

// Without a tray the panel is a normal window, and the window manager's frame
// (said only once the window is mapped) must stay on screen with it, also
// when the window opens again. The fault: the window made ahead as the tray's
// panel (as it is while the welcome window shows) is made anew as a normal
// one, and its frame was asked for and looked for on the one gone.
TEST_F(PanelControllerTest, WithoutATrayTheWindowManagersFrameStaysOnTheScreen) {
    const auto frames = std::make_shared<FakeWindowFrame>();
    WindowFrame::setShared(frames);
    controller.hasTray = [] {
        return false;
    };
    tray.reset();
    heights[PanelPage::main] = 5000;
    controller.prepare();
    open();
    LumaretPanel* panel = controller.panel();
    ASSERT_TRUE(panel->isStandalone());
    const auto window = static_cast<std::uint64_t>(panel->windowHandle()->winId());
    EXPECT_EQ(frames->requests, std::vector<std::uint64_t>{window}) << "asked before mapping";
    EXPECT_EQ(panel->geometry(), QRect(1092, 36, 340, 900 - 36 - 8));

    frames->set(window, {.left = 1, .right = 1, .top = 20, .bottom = 1});
    settle();
    const QRect placed(1440 - 8 - 1 - 340, 28 + 8 + 20, 340, 900 - 8 - 1 - (28 + 8 + 20));
    EXPECT_EQ(panel->geometry(), placed);
    EXPECT_EQ(controller.nav().maxHeight(), placed.height());

    // Closed by the window manager, opened again by the next launch: the
    // window manager may have dropped the frame's word while it was hidden.
    controller.close(false);
    frames->forget(window);
    open();
    EXPECT_EQ(panel->geometry().top(), placed.top());
    WindowFrame::setShared(nullptr);
}

// Without a tray, a dock that comes after the panel opened would cover its
// title bar: the panel goes back under the top right of the work area by its
// frame, unless the user has moved it.
TEST_F(PanelControllerTest, WithoutATrayThePanelFollowsTheWorkArea) {
    const auto frames = std::make_shared<FakeWindowFrame>();
    WindowFrame::setShared(frames);
    PanelPlacement::Screen screen{QRectF(0, 0, 1366, 768), QRectF(0, 0, 1366, 768)};
    controller.screenFor = [&screen](std::optional<QRectF>, QPoint) {
        return screen;
    };
    controller.hasTray = [] {
        return false;
    };
    tray.reset();
    open();
    LumaretPanel* panel = controller.panel();
    frames->set(static_cast<std::uint64_t>(panel->windowHandle()->winId()),
                {.left = 1, .right = 1, .top = 20, .bottom = 4});
    settle();
    ASSERT_EQ(panel->geometry().topLeft(), QPoint(1366 - 8 - 1 - 340, 8 + 20));

    // A dock with a 48 px strut at the top, and one 64 px wide on the right.
    const auto docked = [&](QRectF available) {
        screen.available = available;
        emit QGuiApplication::primaryScreen()->availableGeometryChanged(available.toRect());
        settle();
    };
    docked(QRectF(0, 48, 1366, 720));
    EXPECT_EQ(panel->geometry().topLeft(), QPoint(1366 - 8 - 1 - 340, 48 + 8 + 20));
    docked(QRectF(0, 48, 1302, 720));
    EXPECT_EQ(panel->geometry().topLeft(), QPoint(1302 - 8 - 1 - 340, 48 + 8 + 20));
    EXPECT_LE(panel->geometry().bottom() + 4, 48 + 720 - 1);

    // Moved by the user: it stays when the docks go.
    panel->setGeometry(QRect(QPoint(400, 300), panel->size()));
    docked(QRectF(0, 0, 1366, 768));
    EXPECT_EQ(panel->geometry().topLeft(), QPoint(400, 300));
    WindowFrame::setShared(nullptr);
}

TEST_F(PanelControllerTest, ClosingDropsThePagesAndReopensOnMain) {
    open();
    controller.nav().go(PanelPage::feel);
    advance(1);
    QPointer<QWidget> feel = controller.root()->pageView(PanelPage::feel);
    ASSERT_FALSE(feel.isNull());
    controller.show(std::nullopt);
    EXPECT_EQ(controller.nav().page(), PanelPage::feel) << "a show on a visible panel keeps the page";
    controller.close(true);
    EXPECT_FALSE(controller.panel()->isVisible());
    EXPECT_TRUE(feel.isNull()) << "pages are deleted on close";
    EXPECT_FALSE(controller.nav().isOpen());
    open();
    EXPECT_EQ(controller.nav().page(), PanelPage::main);
}

// A peer of the bus can click the tray icon thousands of times at once: each
// frame takes one toggle at most, and an opening takes none until it painted.
TEST_F(PanelControllerTest, ABurstOfTrayClicksTogglesOnceAFrameAndNotDuringAnOpening) {
    int openings = 0;
    const auto burst = [&](int clicks) {
        for (int i = 0; i < clicks; ++i)
            controller.toggle([&openings] { ++openings; });
    };
    // The clock alone moves: Qt gets no chance to paint until told.
    burst(1000);
    EXPECT_EQ(openings, 1);
    ASSERT_TRUE(controller.isVisible());
    LumaretPanel* panel = controller.panel();
    ASSERT_TRUE(panel->paintPending());

    main->advance(PanelController::toggleInterval * 3);
    burst(1000);
    EXPECT_TRUE(controller.isVisible()) << "no closing before the opening painted";

    settle();
    ASSERT_TRUE(QTest::qWaitFor([panel] { return !panel->paintPending(); }));
    burst(1000);
    EXPECT_FALSE(controller.isVisible()) << "the first click after the paint closes";
    EXPECT_EQ(openings, 1) << "and the rest of the frame's clicks are dropped";

    main->advance(PanelController::toggleInterval * 1.5);
    burst(1000);
    EXPECT_TRUE(controller.isVisible()) << "a frame later a click opens again";
    EXPECT_EQ(openings, 2);

    // An opening that never paints holds clicks back for a while only.
    main->advance(PanelController::openingLimit);
    burst(1000);
    EXPECT_FALSE(controller.isVisible());
    EXPECT_EQ(openings, 2);
}

// A hidden panel's backing store would stay the panel's size (times the
// scale squared) for the rest of the run; it shrinks on close, and a
// reopening sizes it again and paints into it.
TEST_F(PanelControllerTest, ClosingHandsTheBackingStoreBackAndReopeningPaintsAgain) {
    open();
    LumaretPanel* panel = controller.panel();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    ASSERT_NE(panel->backingStore(), nullptr);
    EXPECT_EQ(panel->backingStore()->size(), panel->size());

    controller.close(true);
    settle();
    EXPECT_EQ(panel->backingStore()->size(), QSize(1, 1));

    int paints = 0;
    panel->onPaint = [&paints] { ++paints; };
    panel->expectPaint();
    open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints > 0; }, 2000)) << "the reopened panel paints";
    EXPECT_EQ(panel->backingStore()->size(), panel->size());
}

TEST_F(PanelControllerTest, EscOnASubPageGoesBackAndOnMainCloses) {
    open(PanelPage::general);
    key(Qt::Key_Escape);
    EXPECT_EQ(controller.nav().page(), PanelPage::main);
    EXPECT_TRUE(controller.panel()->isVisible());
    key(Qt::Key_Escape);
    EXPECT_FALSE(controller.panel()->isVisible());
}

TEST_F(PanelControllerTest, CtrlWClosesAndCtrlShiftWDoesNothing) {
    open();
    key(Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    key(Qt::Key_W, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(controller.panel()->isVisible());
    key(Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(controller.panel()->isVisible());
}

TEST_F(PanelControllerTest, EditKeysGoToAFieldThatTakesThemAndPassOtherwise) {
    open();
    auto* field = new QLineEdit(controller.root()->pageView(PanelPage::main));
    field->setText(QStringLiteral("hello"));
    field->show();
    field->setFocus();
    EXPECT_TRUE(controller.handleKey(Qt::Key_A, Qt::ControlModifier));
    EXPECT_EQ(field->selectedText(), "hello");
    field->clearFocus();
    controller.panel()->setFocus();
    EXPECT_FALSE(controller.handleKey(Qt::Key_V, Qt::ControlModifier))
        << "no widget pastes: the key is not swallowed";
}

TEST_F(PanelControllerTest, LosingActivationClosesUnlessTheClickWasOnTheTrayIcon) {
    open();
    controller.applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(controller.isOpen());
    EXPECT_TRUE(controller.dismissedJustNow()) << "the tray click that follows must not reopen it";
    advance(1);
    EXPECT_FALSE(controller.dismissedJustNow());

    open();
    pointer = QPoint(1010, 14);
    state = Qt::ApplicationInactive;
    controller.applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(controller.isVisible()) << "the tray click itself closes it";
    advance(1);
    EXPECT_FALSE(controller.isVisible()) << "and without that click it closes a moment later";
}

TEST_F(PanelControllerTest, ALossOfActivationDuringItsOwnResizeClosesOnlyIfItLasts) {
    // Times after a navigation to a shorter page, whose shrink waits for the
    // slide (shrinkDelay); nothing is a time of the activation coming back.
    constexpr double resize = PanelController::shrinkDelay;
    struct Case {
        const char* name;
        double lostAt;
        std::optional<double> backAt;
        bool closedAtOnce;
        bool openAfter;
    };
    const Case cases[] = {
        {"lost while resizing, back a moment later", resize + 0.05, resize + 0.15, false, true},
        {"lost before the waiting shrink, back after it", 0.1, resize + 0.1, false, true},
        {"lost while resizing for good (a click elsewhere)", resize + 0.05, std::nullopt, false,
         false},
        {"lost once the resize has settled", resize + PanelController::resizeSettle + 0.05,
         std::nullopt, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state = Qt::ApplicationActive;
        open();
        advance(1);
        controller.nav().go(PanelPage::feel);
        settle();
        const double navigated = now();
        advance(c.lostAt - (now() - navigated));
        state = Qt::ApplicationInactive;
        controller.applicationStateChanged(state);
        EXPECT_EQ(controller.isVisible(), !c.closedAtOnce);
        if (c.backAt) {
            advance(*c.backAt - (now() - navigated));
            state = Qt::ApplicationActive;
            controller.applicationStateChanged(state);
        }
        advance(1);
        EXPECT_EQ(controller.isVisible(), c.openAfter);
        if (c.openAfter) {
            EXPECT_EQ(controller.panel()->height(), 270) << "the resize went through";
            controller.close(false);
        }
        advance(1);
    }
}

// The menu's loss of activation, told late by the toolkit, comes before the
// panel's own activation or just after it, and the window manager's
// activation may come later still; a click elsewhere may come at any time.
// Each order is delivered here as it came on a loaded desktop.
TEST_F(PanelControllerTest, APanelAMenuItemOpenedStaysThroughTheMenusLossInEitherOrder) {
    constexpr double settle = PanelController::menuSettle;
    const auto lost = Qt::ApplicationInactive;
    const auto active = Qt::ApplicationActive;
    struct Event {
        double at;
        Qt::ApplicationState state;
    };
    struct Case {
        const char* name;
        std::vector<Event> events;
        bool openAfter;
    };
    const Case cases[] = {
        {"the menu's loss before the panel's activation", {{0.1, lost}, {0.2, active}}, true},
        {"the menu's loss just after the panel's activation, the window manager's late",
         {{0.05, active}, {0.1, lost}, {settle - 0.1, active}},
         true},
        {"a click elsewhere in the opening", {{0.05, active}, {0.5, lost}}, false},
        {"the menu's loss, then a click elsewhere in the opening",
         {{0.1, lost}, {0.2, active}, {0.5, lost}},
         false},
        {"a click elsewhere after the opening", {{0.05, active}, {settle + 0.5, lost}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state = active;
        controller.showFromMenu();
        const double opened = now();
        for (const Event& event : c.events) {
            advance(event.at - (now() - opened));
            state = event.state;
            controller.applicationStateChanged(state);
        }
        if (now() - opened < settle) {
            advance(settle - 0.01 - (now() - opened));
            EXPECT_TRUE(controller.isVisible()) << "nothing closes it in the opening";
        }
        advance(0.02);
        EXPECT_EQ(controller.isVisible(), c.openAfter);
        if (!c.openAfter) {
            EXPECT_TRUE(controller.dismissedJustNow())
                << "a tray click right after must not reopen it";
        }
        controller.close(false);
        advance(1);
    }
}

// In the opening a click on the tray icon and Esc still close the panel a
// menu item opened, and the tray icon's own panel closes at the first loss
// as before, even right after the menu's.
TEST_F(PanelControllerTest, APanelAMenuItemOpenedClosesByTheTrayIconAndEscAndTheRuleEndsWithIt) {
    controller.showFromMenu();
    settle();
    controller.toggle();
    EXPECT_FALSE(controller.isOpen()) << "the tray icon closes it";
    advance(1);

    controller.showFromMenu();
    settle();
    key(Qt::Key_Escape);
    EXPECT_FALSE(controller.isOpen()) << "Esc closes it";

    controller.showFromMenu();
    settle();
    controller.close(false);
    controller.toggle();
    settle();
    ASSERT_TRUE(controller.isVisible());
    state = Qt::ApplicationInactive;
    controller.applicationStateChanged(state);
    EXPECT_FALSE(controller.isVisible()) << "the tray icon's panel closes at the loss";
}

TEST_F(PanelControllerTest, OwnAreaIsThePanelAndTheTrayIconGrownByTwo) {
    open();
    const QRect frame = controller.panel()->geometry();
    EXPECT_TRUE(controller.isOwnArea(QPoint(frame.left() - 1, frame.top() + 5)));
    EXPECT_FALSE(controller.isOwnArea(QPoint(frame.left() - 3, frame.top() + 5)));
    EXPECT_TRUE(controller.isOwnArea(QPoint(998, 14)));
    EXPECT_FALSE(controller.isOwnArea(QPoint(996, 14)));
}

TEST_F(PanelControllerTest, HeightReportsAreCoalescedAndSmallChangesIgnored) {
    open();
    controller.fit(412.6);
    EXPECT_EQ(controller.contentHeight(), 412) << "under 1 px from the last";
    controller.fit(500);
    controller.fit(520);
    controller.fit(530);
    EXPECT_EQ(main->pendingCount(), 1u) << "one placement queued";
    EXPECT_EQ(controller.panel()->height(), 412);
    settle();
    EXPECT_EQ(controller.panel()->height(), 530);
}

TEST_F(PanelControllerTest, AShrinkRightAfterASlideWaitsForIt) {
    open();
    controller.nav().go(PanelPage::feel);
    settle();
    EXPECT_EQ(controller.panel()->height(), 412) << "kept while the taller page slides out";
    advance(PanelController::shrinkDelay + 0.01);
    EXPECT_EQ(controller.panel()->height(), 270);
    // Growing happens at once.
    heights[PanelPage::general] = 700;
    controller.nav().go(PanelPage::general);
    settle();
    EXPECT_EQ(controller.panel()->height(), 46 + 12 + 700 + 12);
}

TEST_F(PanelControllerTest, MainMenuCommandsAreActionsOfThePanel) {
    bool settings = false;
    auto menu = MainMenu::make([&settings] { settings = true; });
    controller.setMainMenu(menu.get());
    open();
    const auto actions = controller.panel()->actions();
    EXPECT_EQ(actions.size(), 2 + 6);
    QAction* settingsItem = actions.front();
    EXPECT_EQ(settingsItem->text(), QStringLiteral("Settings\u2026"));
    EXPECT_EQ(settingsItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    settingsItem->trigger();
    EXPECT_TRUE(settings);
}

TEST(MainMenuModel, TwoMenusWithTheirCommandsInOrder) {
    auto menu = MainMenu::make({});
    const auto top = menu->actions();
    ASSERT_EQ(top.size(), 2);
    const auto app = top[0]->menu()->actions();
    ASSERT_EQ(app.size(), 3);
    EXPECT_EQ(app[0]->text(), QStringLiteral("Settings\u2026"));
    EXPECT_TRUE(app[1]->isSeparator());
    EXPECT_EQ(app[2]->text(), "Quit Lumaret");
    EXPECT_EQ(app[2]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(top[1]->menu()->title(), "Edit");
    const auto edit = top[1]->menu()->actions();
    ASSERT_EQ(edit.size(), 7);
    const char* titles[] = {"Undo", "Redo", "", "Cut", "Copy", "Paste", "Select All"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(edit[i]->isSeparator(), i == 2);
        if (i != 2) {
            EXPECT_EQ(edit[i]->text(), titles[i]);
        }
    }
    EXPECT_EQ(edit[1]->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    EXPECT_FALSE(edit[5]->isEnabled()) << "nothing focused takes paste";
}

// The confirmation runs through the shared controller, as the pages call it.
class PanelConfirmation : public PanelFixture {
protected:
    PanelConfirmation() : controller(PanelController::shared()) {
        configure(controller, *this, lastingPrefs(), tray, pointer, state, heights,
                  [this] { return now(); });
    }
    // The shared controller's panel, made by the first of these tests, keeps
    // the preferences it was made with for as long as the process.
    static Preferences& lastingPrefs() {
        static MemoryDefaults defaults;
        static Preferences prefs{defaults, false, [](const LumaretSettings&) {}};
        return prefs;
    }
    ~PanelConfirmation() override { controller.close(false); }

    // Answers the alert once it is up, after `during` has looked around.
    void answer(const QString& button, std::function<void()> during) {
        QTimer::singleShot(0, [button, during = std::move(during)] {
            if (during)
                during();
            auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (alert == nullptr) {
                ADD_FAILURE() << "no alert";
                return;
            }
            for (QAbstractButton* candidate : alert->buttons()) {
                if (candidate->text() == button) {
                    candidate->click();
                }
            }
        });
    }

    std::optional<QRectF> tray = QRectF(1000, 4, 20, 20);
    QPoint pointer{700, 500};
    Qt::ApplicationState state = Qt::ApplicationActive;
    std::map<PanelPage, int> heights;
    PanelController& controller;
};

TEST_F(PanelConfirmation, KeepsThePanelOpenWhileItRuns) {
    controller.show(PanelPage::general);
    bool openDuring = false;
    QString windowTitle;
    QString text;
    answer(QStringLiteral("Restore"), [this, &openDuring, &windowTitle, &text] {
        if (auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            windowTitle = alert->windowTitle();
            text = alert->text();
        }
        EXPECT_EQ(controller.modalDepth(), 1);
        controller.handleKey(Qt::Key_W, Qt::ControlModifier);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(controller.panel(), &esc);
        openDuring = controller.isVisible() && controller.nav().page() == PanelPage::general;
    });
    EXPECT_TRUE(PanelActions::confirm(QStringLiteral("Restore default settings?"),
                                      QStringLiteral("All edges go back."),
                                      QStringLiteral("Restore")));
    EXPECT_TRUE(openDuring);
    // The question is the alert's text; the window's title is short enough for
    // a window manager's title bar over so small a window.
    EXPECT_EQ(text, QStringLiteral("Restore default settings?"));
    EXPECT_EQ(windowTitle, QGuiApplication::applicationDisplayName());
    EXPECT_EQ(controller.modalDepth(), 0);
    EXPECT_TRUE(controller.isVisible()) << "still open on the same page after the alert";
    EXPECT_EQ(controller.nav().page(), PanelPage::general);
}

TEST_F(PanelConfirmation, CancelAnswersFalseAndSwitchingAwayClosesAfterwards) {
    controller.show(std::nullopt);
    answer(QStringLiteral("Cancel"), [this] {
        state = Qt::ApplicationInactive;
        controller.applicationStateChanged(Qt::ApplicationInactive);
        EXPECT_FALSE(controller.isVisible()) << "hidden while the user is elsewhere";
        EXPECT_TRUE(controller.nav().isOpen()) << "but not closed during the run";
    });
    EXPECT_FALSE(PanelActions::confirm(QStringLiteral("Sure?"), QString(),
                                       QStringLiteral("Restore")));
    EXPECT_FALSE(controller.nav().isOpen()) << "closed when the run ends away from the application";
}

// With no tray the panel is all of the application on screen: the update
// message must not take it away, for nothing would bring it back.
TEST_F(PanelControllerTest, TheUpdateMessageClosesTheTraysPanelOnly) {
    bool trayHolds = true;
    controller.hasTray = [&trayHolds] {
        return trayHolds;
    };
    open();
    PanelActions::makeWayForUpdateMessage(controller);
    settle();
    EXPECT_FALSE(controller.isVisible()) << "the tray icon brings it back";

    trayHolds = false;
    tray.reset();
    open();
    ASSERT_TRUE(controller.panel()->isStandalone());
    PanelActions::makeWayForUpdateMessage(controller);
    settle();
    EXPECT_TRUE(controller.isVisible());
    EXPECT_TRUE(controller.nav().isOpen());
}

TEST(PanelActionsHooks, DoNothingUntilSet) {
    EXPECT_NO_THROW(PanelActions::askAccessibility());
    EXPECT_NO_THROW(PanelActions::checkForUpdates());
}

} // namespace
} // namespace lumaret::test

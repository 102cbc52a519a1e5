/*
 * Tests the onboarding window that walks the user through input access: loading the uinput module,
 * installing the keyboard and touchpad udev rules, and copying their commands. The same file tests
 * CommandsBox height and WindowFit geometry. The fixture replaces the model's readState with a
 * lambda that counts its calls and returns an empty state while trusted is set, or missing
 * otherwise. A test changes those fields and then calls permissionChanged() to make the model read
 * again. The tests check texts and which widgets show, the clipboard, and keyboard focus and keys.
 * They render pixels to check the tick's alignment and the focus rings. A stubbed available area
 * checks that the window fits the screen.
 */
#include "App/Accessibility.h"
#include "App/InputAccess.h"
#include "App/UI/CommandsBox.h"
#include "App/UI/OnboardingModel.h"
#include "App/UI/OnboardingView.h"
#include "App/UI/OnboardingWindowController.h"
#include "App/UI/Panel/PanelView/WrappedText.h"
#include "App/UI/Settings/Components/FocusRing.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"
#include "App/UI/WindowFit.h"
#include "PanelFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace lumaret::test {
namespace {

class Onboarding : public PanelFixture {
protected:
    Onboarding() {
        // Counting each read lets the tests tell event-driven rereading from polling.
        controller.model().readState = [this] {
            ++checks;
            // An empty InputAccessState is what the model reports as allowed.
            return trusted ? InputAccessState{} : missing;
        };
    }
    // Closing at teardown keeps this test's window from staying visible into the next one.
    ~Onboarding() override { controller.window()->close(); }

    bool trusted = false;
    // What is missing while not trusted: both rules.
    InputAccessState missing{UinputAccess::notWritable, true};
    int checks = 0;
    OnboardingWindowController controller{false};
};

TEST_F(Onboarding, WaitsForThePermissionAndTurnsReadyWhenItsWatchSaysSo) {
    controller.show();
    OnboardingView* view = controller.view();
    EXPECT_TRUE(controller.window()->isVisible());
    EXPECT_EQ(controller.window()->windowTitle(), "Welcome to Lumaret");
    EXPECT_EQ(controller.window()->width(), 480);
    EXPECT_EQ(view->headline()->text(), "Two permissions, and Lumaret is ready");
    EXPECT_TRUE(view->openButton()->isVisibleTo(controller.window()));
    EXPECT_EQ(view->openButton()->text(), "Open help");
    EXPECT_TRUE(view->laterButton()->isVisibleTo(controller.window()));
    EXPECT_FALSE(view->doneButton()->isVisibleTo(controller.window()));

    // A full minute passes after the permission turns on, yet readState is never called: the model
    // reads only when permissionChanged() or a watched event asks it to.
    trusted = true;
    checks = 0;
    advance(60);
    EXPECT_EQ(checks, 0) << "nothing is polled";
    EXPECT_FALSE(controller.model().allowed());
    controller.model().permissionChanged();
    EXPECT_TRUE(controller.model().allowed());
    EXPECT_EQ(view->headline()->text(), "Lumaret is ready");
    EXPECT_EQ(view->subtitle()->text(),
              "Input access is allowed. Slide along the edges of the touchpad to try it.");
    EXPECT_TRUE(view->doneButton()->isVisibleTo(controller.window()));
    EXPECT_TRUE(view->allowedMark()->isVisibleTo(controller.window()));
    EXPECT_FALSE(view->hint()->isVisibleTo(controller.window()));
    EXPECT_FALSE(view->commands()->isVisibleTo(controller.window()));
    EXPECT_FALSE(view->openButton()->isVisibleTo(controller.window()));

    // The model does not latch allowed: reading the missing state again turns it back to waiting.
    trusted = false;
    controller.model().permissionChanged();
    EXPECT_FALSE(controller.model().allowed()) << "a revoked permission turns it back";
}

TEST_F(Onboarding, ButtonTextsKeepClearOfTheirBorders) {
    controller.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
    OnboardingView* view = controller.view();
    const auto check = [&](QPushButton* button) {
        SCOPED_TRACE(button->text().toStdString());
        ASSERT_TRUE(button->isVisible());
        // The button's width less its text's advance must leave at least buttonPadding on each
        // side.
        const int text = button->fontMetrics().horizontalAdvance(button->text());
        EXPECT_GE(button->width() - text, 2 * OnboardingView::buttonPadding);
    };
    check(view->laterButton());
    check(view->openButton());
    check(view->copyButton());
    // The Done button shows only once allowed, so the permission is granted and the layout settled
    // before it is measured.
    trusted = true;
    controller.model().permissionChanged();
    settle();
    check(view->doneButton());
}

TEST_F(Onboarding, ItFollowsTheInputPermissionOnlyWhileOpen) {
    InputAccess& access = InputAccess::shared();
    const TouchpadStatus before = access.touchpads();
    // Shown twice, yet the touchpad event below causes a single read, so show() does not add a
    // second watch.
    controller.show();
    controller.show();
    checks = 0;
    // Reporting a touchpad through the shared InputAccess is an event the open window follows by
    // rereading the state.
    access.touchpadsStarted({TouchpadStatus::State::unreadable, "/dev/input/event7", "x"});
    EXPECT_EQ(checks, 1) << "followed once, however often shown";
    // After Later the window hides and stops watching, so the next touchpad event reads nothing.
    controller.view()->pressCancel();
    EXPECT_FALSE(controller.window()->isVisible());
    EXPECT_FALSE(controller.model().isWatching());
    checks = 0;
    // Restores the shared status taken at the start, since InputAccess::shared() outlives this
    // test.
    access.touchpadsStarted(before);
    EXPECT_EQ(checks, 0);
}

TEST_F(Onboarding, ItNamesBothRulesCopiesTheirCommandsAndSaysWhenHelpDidNotOpen) {
    controller.show();
    OnboardingView* view = controller.view();
    const QString rules = view->hint()->text();
    EXPECT_TRUE(rules.contains("70-lumaret-touchpad.rules")) << rules.toStdString();
    EXPECT_TRUE(rules.contains("70-lumaret-uinput.rules")) << rules.toStdString();
    const QString commands = view->commands()->toPlainText();
    EXPECT_TRUE(commands.contains("sudo install -m 0644 70-lumaret-touchpad.rules \\\n"
                                  "    70-lumaret-uinput.rules \\\n    /etc/udev/rules.d/"))
        << commands.toStdString();
    EXPECT_TRUE(commands.contains("sudo udevadm control --reload"));

    view->copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), commands);

    EXPECT_FALSE(view->helpFailed()->isVisibleTo(controller.window()));
    // The expected line depends on helpPath(): when it is empty, every case expects the
    // not-installed message.
    const std::string path = Accessibility::helpPath();
    const struct {
        bool opened;
        std::string line;
    } cases[] = {
        {false, "Nothing could open the help page. It is at " + path},
        // The desktop's opener answers yes even with no browser to take the page.
        {true, "If no browser opened, the help page is at " + path},
    };
    // Each case swaps in an opener that answers opened or not, then clicks Open help and reads the
    // line shown.
    for (const auto& c : cases) {
        view->openHelpPage = [&] {
            return c.opened;
        };
        view->openButton()->click();
        EXPECT_TRUE(view->helpFailed()->isVisibleTo(controller.window()));
        EXPECT_EQ(view->helpFailed()->text().toStdString(),
                  path.empty() ? "The help page is not installed; the README says the same."
                               : c.line);
    }
    // The fault: the line of the last time stayed when the window was opened again.
    view->pressCancel();
    // Shown again after Later, the window hides the help line left by the last click.
    controller.show();
    EXPECT_FALSE(view->helpFailed()->isVisibleTo(controller.window()));
}

// The fault: with no uinput node the window counted the module alone, and
// once it was loaded the rule came as a new step.
TEST_F(Onboarding, ItCountsEveryStepAtOnceAndTheCountOnlyGoesDown) {
    // No uinput module and unreadable touchpads give three steps, counted together from the first
    // read, and the commands open with modprobe.
    missing = {.keyboard = UinputAccess::missing, .touchpadsUnreadable = true};
    controller.show();
    OnboardingView* view = controller.view();
    EXPECT_EQ(view->headline()->text(), "Three steps, and Lumaret is ready");
    const QString commands = view->commands()->toPlainText();
    EXPECT_TRUE(commands.startsWith("sudo modprobe uinput\n")) << commands.toStdString();
    EXPECT_TRUE(commands.contains("70-lumaret-uinput.rules")) << commands.toStdString();
    EXPECT_TRUE(commands.contains("70-lumaret-touchpad.rules")) << commands.toStdString();

    // With the module loaded, the count drops to two and modprobe leaves the commands.
    missing = {.keyboard = UinputAccess::notWritable, .touchpadsUnreadable = true}; // loaded
    controller.model().permissionChanged();
    EXPECT_EQ(view->headline()->text(), "Two permissions, and Lumaret is ready");
    EXPECT_FALSE(view->commands()->toPlainText().contains("modprobe"));

    // With the touchpads readable as well, one permission is left and the touchpad rule is no
    // longer in the commands.
    missing = {.keyboard = UinputAccess::notWritable};
    controller.model().permissionChanged();
    EXPECT_EQ(view->headline()->text(), "One permission, and Lumaret is ready");
    EXPECT_FALSE(view->commands()->toPlainText().contains("70-lumaret-touchpad.rules"));
}

// Each page of the window, as the user meets it.
TEST_F(Onboarding, EachStateShowsItsPage) {
    // firstCommand is checked only while waiting, and rulesNamed means some rule is named in text
    // that is visible.
    const struct {
        InputAccessState state;
        const char* headline;
        const char* subtitle;
        bool waiting;
        const char* firstCommand;
        bool rulesNamed;
    } cases[] = {
        {{.keyboard = UinputAccess::missing},
         "Two steps, and Lumaret is ready",
         "Lumaret needs input access once: load the uinput module and install the udev rule for "
         "its virtual keyboard.",
         true,
         "sudo modprobe uinput",
         true},
        // The rule is installed: the module is all, and no rule is spoken of.
        {{.keyboard = UinputAccess::missing, .keyboardRuleInstalled = true},
         "One step, and Lumaret is ready",
         "Lumaret needs input access once: load the uinput module.",
         true,
         "sudo modprobe uinput",
         false},
        {{.keyboard = UinputAccess::notWritable},
         "One permission, and Lumaret is ready",
         "Lumaret needs input access once: install the udev rule for its virtual keyboard.",
         true,
         "cd ",
         true},
        {{.keyboard = UinputAccess::writable, .noTouchpad = true},
         "Input access is ready",
         "No touchpad was found. One plugged in later is picked up at once: then slide along its "
         "edges to try it.",
         false,
         "",
         false},
    };
    controller.show();
    OnboardingView* view = controller.view();
    QWidget* window = controller.window();
    // Waiting states show the commands with Open help and Later, and ready states show Done and
    // the tick instead.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headline);
        missing = c.state; // ready or not
        controller.model().permissionChanged();
        EXPECT_EQ(view->headline()->text().toStdString(), c.headline);
        EXPECT_EQ(view->subtitle()->text().toStdString(), c.subtitle);
        EXPECT_EQ(view->commands()->isVisibleTo(window), c.waiting);
        EXPECT_EQ(view->openButton()->isVisibleTo(window), c.waiting);
        EXPECT_EQ(view->laterButton()->isVisibleTo(window), c.waiting);
        EXPECT_EQ(view->doneButton()->isVisibleTo(window), !c.waiting);
        EXPECT_EQ(view->allowedMark()->isVisibleTo(window), !c.waiting);
        if (c.waiting) {
            EXPECT_TRUE(view->commands()->toPlainText().startsWith(c.firstCommand));
        }
        // The hint and the privacy note are joined, so a rule named in either counts, but only
        // while the hint is visible.
        const QString texts = view->hint()->text() + view->privacyNote()->text();
        EXPECT_EQ(texts.contains("rules") && view->hint()->isVisibleTo(window), c.rulesNamed)
            << texts.toStdString();
    }
}

// The fault: shown again from the panel, the window still said "Copied".
TEST_F(Onboarding, ShownAgainItOffersToCopyAnew) {
    controller.show();
    QPushButton* copy = controller.view()->copyButton();
    // Copying relabels the button "Copied", and each show() puts back "Copy commands", whether the
    // window is still open or was closed.
    copy->click();
    EXPECT_EQ(copy->text(), "Copied");
    controller.show();
    EXPECT_EQ(copy->text(), "Copy commands") << "shown again while open";
    copy->click();
    controller.view()->pressCancel();
    controller.show();
    EXPECT_EQ(copy->text(), "Copy commands") << "shown again after Later";
}

TEST_F(Onboarding, ClosingItTellsItsOwnerOnlyWhenItWasOpen) {
    int closed = 0;
    controller.onClosed = [&] {
        ++closed;
    };
    // The window was never shown, so closing it does not call onClosed.
    controller.window()->close();
    EXPECT_EQ(closed, 0);
    controller.show();
    controller.view()->pressCancel();
    EXPECT_EQ(closed, 1);
}

TEST_F(Onboarding, ReturnPressesTheDefaultButtonAndEscOnlyWhileWaiting) {
    // Once allowed there is no Later, so pressCancel leaves the window open, while pressDefault
    // presses Done, which closes it.
    trusted = true;
    controller.show();
    ASSERT_TRUE(controller.model().allowed());
    controller.view()->pressCancel();
    EXPECT_TRUE(controller.window()->isVisible()) << "no Later once allowed";
    controller.view()->pressDefault();
    EXPECT_FALSE(controller.window()->isVisible()) << "Done closes";
}

// The fault: Return always opened help, with "Later" or "Copy commands"
// focused too; a dialog's Return and Space press the focused button.
TEST_F(Onboarding, ReturnAndSpacePressTheFocusedButtonAndReturnOpensHelpOtherwise) {
    QWidget* window = controller.window();
    OnboardingView* view = controller.view();
    int helps = 0;
    // The stub counts help requests and answers that help opened.
    view->openHelpPage = [&] {
        ++helps;
        return true;
    };
    // The focused widget decides the key: a focused button takes Return, Enter or Space, while
    // Return on the commands box falls through to the default button, Open help.
    const struct {
        QWidget* focus;
        Qt::Key key;
        bool help;
        bool copied;
        bool closed;
    } cases[] = {
        {view->commands(), Qt::Key_Return, true, false, false},
        {view->openButton(), Qt::Key_Return, true, false, false},
        {view->copyButton(), Qt::Key_Return, false, true, false},
        {view->copyButton(), Qt::Key_Enter, false, true, false},
        {view->copyButton(), Qt::Key_Space, false, true, false},
        {view->laterButton(), Qt::Key_Return, false, false, true},
        {view->laterButton(), Qt::Key_Space, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus->accessibleName().isEmpty() ? c.focus->metaObject()->className()
                                                         : c.focus->accessibleName().toStdString());
        SCOPED_TRACE(c.key);
        // The window is shown again on each pass because Later closes it.
        controller.show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // The clipboard is seeded with other text, so a copy shows as the clipboard equalling the
        // commands.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        helps = 0;
        c.focus->setFocus(Qt::TabFocusReason);
        QTest::keyClick(c.focus, c.key);
        EXPECT_EQ(helps, c.help ? 1 : 0);
        EXPECT_EQ(QGuiApplication::clipboard()->text() == view->commands()->toPlainText(),
                  c.copied);
        EXPECT_EQ(!window->isVisible(), c.closed);
    }
    // "Later" had the focus when it closed the window: shown again, Return is
    // the default button's.
    controller.show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    helps = 0;
    // The focused widget is where the window put its first focus, or the window itself if nothing
    // has focus, and Return there opens help once.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window,
                    Qt::Key_Return);
    EXPECT_EQ(helps, 1);
}

// The fault: the box was as tall as its count of newlines, so a line that
// wrapped (the path of a deep folder) left the last command under the box's
// own scroll bar.
TEST(CommandsBox, IsAsTallAsItsWrappedTextAtEveryWidthAndScale) {
    // Six repeats of the folder make a path long enough to wrap at both widths.
    const QString text = QStringLiteral("cd '/home/someone/") +
                         QStringLiteral("a-rather-long-folder/").repeated(6) +
                         QStringLiteral("lumaret/data/udev'\n"
                                        "sudo install -m 0644 70-lumaret-touchpad.rules \\\n"
                                        "    70-lumaret-uinput.rules \\\n    /etc/udev/rules.d/\n"
                                        "sudo udevadm control --reload");
    CommandsBox box;
    box.setCommands(text);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // Five hard lines: four newlines plus the last command.
    const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
    int lastHeight = 0;
    // The fixed font as it comes out at scales 1, 1.5 and 2.
    for (const int pixels : {12, 18, 24}) {
        QFont font = box.font();
        font.setPixelSize(pixels);
        box.setFont(font);
        for (const int width : {404, 300}) {
            SCOPED_TRACE(testing::Message() << pixels << " px at " << width);
            // The box is given the height it asks for at this width, and then neither scrolls nor
            // hides its last line.
            const int height = box.heightForWidth(width);
            box.resize(width, height);
            QApplication::processEvents();
            EXPECT_EQ(box.verticalScrollBar()->maximum(), 0) << "nothing to scroll inside";
            QTextCursor end(box.document());
            end.movePosition(QTextCursor::End);
            EXPECT_LE(box.cursorRect(end).bottom(), box.viewport()->height())
                << "the last command shows";
            // Five unwrapped lines' spacing is less than the height, so the path took extra lines.
            EXPECT_GT(height, QFontMetrics(font).lineSpacing() * lines)
                << "the long path takes more than one line";
            // At 404 px the height grows with each larger pixel size, 12 then 18 then 24.
            if (width == 404) {
                EXPECT_GT(height, lastHeight) << "a larger font, a taller box";
                lastHeight = height;
            }
        }
        // For one font, 300 px wraps more than 404 px and so needs more height.
        EXPECT_GT(box.heightForWidth(300), box.heightForWidth(404)) << "narrower, taller";
    }
}

// The fault: stretched to the button row, the text sat at its top and the
// tick, centred, lower than its line.
TEST_F(Onboarding, TheAllowedTickIsCentredOnItsLine) {
    trusted = true;
    controller.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.window()));
    QWidget* mark = controller.view()->allowedMark();
    // Rendered at device pixel ratios 1 and 2, so rounding at either scale is caught.
    for (const double dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        const QImage image = render(*mark, dpr);
        // The first and last rows with green (the tick) and with dark (the text).
        int tick[2] = {image.height(), -1};
        int line[2] = {image.height(), -1};
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // A pixel whose green is 60 over red and 40 over blue counts as the tick, a dark
                // one (lightness under 110) counts as text, and anything else is ignored.
                int* range = c.green() > c.red() + 60 && c.green() > c.blue() + 40 ? tick
                             : c.lightness() < 110                                 ? line
                                                                                   : nullptr;
                if (range != nullptr) {
                    range[0] = std::min(range[0], y);
                    range[1] = std::max(range[1], y);
                }
            }
        // Both ranges must be found, or the midpoints below mean nothing.
        ASSERT_GE(tick[1], 0);
        ASSERT_GE(line[1], 0);
        // Midpoints are compared in logical pixels: tick rows 20 to 36 and text rows 18 to 38 at
        // dpr 2 both give 14, within the 0.5 allowed.
        EXPECT_NEAR((tick[0] + tick[1]) / 2.0 / dpr, (line[0] + line[1]) / 2.0 / dpr, 0.5)
            << "tick rows " << tick[0] << "-" << tick[1] << ", text rows " << line[0] << "-"
            << line[1];
    }
}

// The fault: the window was as tall as its content, taller than a screen at
// 150 %, with its buttons below the screen's edge.
TEST_F(Onboarding, ItFitsTheScreenAndScrollsAllButItsButtons) {
    // 1366 x 768 at 150 %, under a 24 px bar.
    const QRect area(0, 24, 910, 488);
    // Every screen reports this area, so placement does not depend on the machine running the
    // test.
    controller.availableArea = [&](const QScreen&) {
        return area;
    };
    // Three steps make the tallest content, so fittingHeight() is more than the area's 488 px.
    missing = {.keyboard = UinputAccess::missing, .touchpadsUnreadable = true};
    controller.show();
    QWidget* window = controller.window();
    OnboardingView* view = controller.view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_GT(view->fittingHeight(), area.height());
    // The frame's height, title bar included, equals the area's height exactly.
    EXPECT_EQ(window->frameGeometry().height(), area.height()) << "the frame counted";
    EXPECT_TRUE(area.contains(window->frameGeometry())) << "placed wholly on the screen";
    // The buttons sit wholly inside the window, outside the part that scrolls.
    for (QPushButton* button : {view->laterButton(), view->openButton()}) {
        SCOPED_TRACE(button->text().toStdString());
        const QRect onWindow(button->mapTo(window, QPoint()), button->size());
        EXPECT_TRUE(window->rect().contains(onWindow));
    }
    // The commands box's last line is reached by scrolling, as Tab does.
    QScrollArea* scroll = view->scrollArea();
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    // Focus and ensureWidgetVisible scroll the way Tab would, bringing the copy button and the box
    // above it into view.
    view->copyButton()->setFocus(Qt::TabFocusReason);
    scroll->ensureWidgetVisible(view->copyButton());
    QApplication::processEvents();
    const QRect box(view->commands()->mapTo(scroll->viewport(), QPoint()),
                    view->commands()->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(box)) << "the whole box, last line included";
    const QRect copy(view->copyButton()->mapTo(scroll->viewport(), QPoint()),
                     view->copyButton()->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(copy)) << "and the button under it";
    CommandsBox* commands = view->commands();
    // The box keeps its heightForWidth, so the outer scroll area scrolls and the box never does.
    EXPECT_EQ(commands->height(), commands->heightForWidth(commands->width()));
    EXPECT_EQ(commands->verticalScrollBar()->maximum(), 0) << "the box itself never scrolls";

    // With little to do it needs no scrolling, and shown again it starts at the top.
    missing = {.keyboard = UinputAccess::writable, .noTouchpad = true};
    // With the short ready page the window shrinks back to its fitting height, with nothing to
    // scroll.
    controller.model().permissionChanged();
    QApplication::processEvents();
    EXPECT_EQ(window->height(), view->fittingHeight());
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
}

// The fault: "Open help" looked the same focused or not, and the commands box
// showed no ring at all.
TEST_F(Onboarding, TabVisitsFourStopsAndEachShowsOurRing) {
    controller.show();
    QWidget* window = controller.window();
    OnboardingView* view = controller.view();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    std::vector<QWidget*> stops;
    // Tab is pressed at most eight times, stopping once focus comes back to the first stop or goes
    // nowhere.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window,
                        Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr || (!stops.empty() && focus == stops.front()))
            break;
        stops.push_back(focus);
    }
    const std::vector<QWidget*> expected{view->commands(), view->copyButton(), view->laterButton(),
                                         view->openButton()};
    // The same cycle, wherever the window's first focus put it.
    const auto first = std::find(stops.begin(), stops.end(), expected.front());
    // Rotating makes the cycle start at the commands box, and if that box was never reached
    // nothing rotates and the comparison fails.
    std::rotate(stops.begin(), first != stops.end() ? first : stops.begin(), stops.end());
    EXPECT_EQ(stops, expected);
    // The ring colour is resolved for the current appearance, as the controls paint it.
    const QColor ring = FocusRing::color.resolve(PanelEnvironment::appearance()).toQColor();
    for (QWidget* stop : expected) {
        SCOPED_TRACE(stop->accessibleName().isEmpty() ? stop->metaObject()->className()
                                                      : stop->accessibleName().toStdString());
        // The middle of the ring's left and bottom strokes, around the control.
        QWidget* frame = stop->parentWidget();
        // The ring is drawn on the control's parent frame, sampled 1 px inside its left edge and
        // bottom edge.
        const QPointF left(1, frame->height() / 2.0);
        const QPointF bottom(frame->width() / 2.0, frame->height() - 1.0);
        for (const double dpr : {1.0, 2.0}) {
            stop->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            const QImage focused = render(*frame, dpr);
            EXPECT_TRUE(near(at(focused, left), ring, 40))
                << at(focused, left).name().toStdString();
            EXPECT_TRUE(near(at(focused, bottom), ring, 40));
            (stop == expected.front() ? expected.back() : expected.front())
                ->setFocus(Qt::TabFocusReason);
            // Focus has moved to another stop, so the frame's left stroke must no longer match the
            // ring colour.
            QApplication::processEvents();
            const QImage unfocused = render(*frame, dpr);
            EXPECT_FALSE(near(at(unfocused, left), ring, 40));
        }
    }
}

TEST(WindowFit, TheFramedWindowNeverLeavesTheAvailableArea) {
    const QRect area(0, 24, 910, 488); // 1366 x 768 at 150 %, under a 24 px bar
    // The frame adds 15 px of height (14 above, 1 below) and 2 px of width.
    const QMargins frame(1, 14, 1, 1);
    const struct {
        int wanted;
        int height;
    } heights[] = {{300, 300}, {473, 473}, {474, 473}, {730, 473}};
    // The height is capped at 488 − 15 = 473: 474 and 730 both give 473.
    for (const auto& c : heights)
        EXPECT_EQ(WindowFit::height(c.wanted, area, frame), c.height) << c.wanted;
    // Without a frame the whole 488 px is available.
    EXPECT_EQ(WindowFit::height(730, area, {}), 488);

    const struct {
        QSize size;
        bool centre;
        QPoint from;
        QPoint to;
    } places[] = {
        {{480, 300}, true, {}, {214, 110}},
        {{480, 473}, true, {}, {214, 24}},
        // Moved the least back inside: up from below, right from the left.
        {{480, 473}, false, {100, 200}, {100, 24}},
        {{480, 300}, false, {-50, 30}, {0, 30}},
        {{480, 300}, false, {500, 30}, {428, 30}},
        // Larger than the area: its top-left corner stays reachable.
        {{1000, 600}, true, {}, {0, 24}},
    };
    // place() returns the frame's top-left corner. Centred {480,300}: x = (910 − 482) / 2 = 214, y
    // = 24 + (488 − 315) / 2 = 110. Not centred, {500,30}: the right edge at 982 passes 910, so x
    // moves to 910 − 482 = 428.
    for (const auto& c : places) {
        const QPoint topLeft = WindowFit::place(c.size, frame, area, c.centre, c.from);
        EXPECT_EQ(topLeft, c.to) << c.size.width() << "x" << c.size.height();
        // Containment is checked only when the width fits, since the oversized case is pinned to
        // the area's corner instead.
        if (c.size.width() <= area.width()) {
            EXPECT_TRUE(area.contains(QRect(topLeft, c.size.grownBy(frame))));
        }
    }
}

} // namespace
} // namespace lumaret::test

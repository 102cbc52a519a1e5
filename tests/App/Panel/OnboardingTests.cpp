#include "App/Accessibility.h"
#include "App/InputAccess.h"
#include "App/UI/OnboardingModel.h"
#include "App/UI/OnboardingView.h"
#include "App/UI/OnboardingWindowController.h"
#include "App/UI/Panel/PanelView/WrappedText.h"
#include "PanelFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace lumaret::test {
namespace {

class Onboarding : public PanelFixture {
protected:
    Onboarding() {
        controller.model().readState = [this] {
            ++checks;
            return trusted ? InputAccessState{} : missing;
        };
    }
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
        const int text = button->fontMetrics().horizontalAdvance(button->text());
        EXPECT_GE(button->width() - text, 2 * OnboardingView::buttonPadding);
    };
    check(view->laterButton());
    check(view->openButton());
    check(view->copyButton());
    trusted = true;
    controller.model().permissionChanged();
    settle();
    check(view->doneButton());
}

TEST_F(Onboarding, ItFollowsTheInputPermissionOnlyWhileOpen) {
    InputAccess& access = InputAccess::shared();
    const TouchpadStatus before = access.touchpads();
    controller.show();
    controller.show();
    checks = 0;
    access.touchpadsStarted({TouchpadStatus::State::unreadable, "/dev/input/event7", "x"});
    EXPECT_EQ(checks, 1) << "followed once, however often shown";
    controller.view()->pressCancel();
    EXPECT_FALSE(controller.window()->isVisible());
    EXPECT_FALSE(controller.model().isWatching());
    checks = 0;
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
    const std::string path = Accessibility::helpPath();
    const struct {
        bool opened;
        std::string line;
    } cases[] = {
        {false, "Nothing could open the help page. It is at " + path},
        // The desktop's opener answers yes even with no browser to take the page.
        {true, "If no browser opened, the help page is at " + path},
    };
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
}

// The fault: the headline said one permission whatever was missing, and a
// missing uinput node was taken for a missing rule.
TEST_F(Onboarding, ItCountsWhatIsMissingAndFollowsTheStepsAsTheyAreTaken) {
    missing = {UinputAccess::missing, true};
    controller.show();
    OnboardingView* view = controller.view();
    EXPECT_EQ(view->headline()->text(), "Two steps, and Lumaret is ready");
    EXPECT_TRUE(view->commands()->toPlainText().startsWith("sudo modprobe uinput\n"));
    EXPECT_TRUE(view->hint()->text().contains("uinput module"));

    missing = {UinputAccess::notWritable, false}; // loaded; its node is root's
    controller.model().permissionChanged();
    EXPECT_EQ(view->headline()->text(), "One permission, and Lumaret is ready");
    EXPECT_FALSE(view->commands()->toPlainText().contains("modprobe"));
    EXPECT_TRUE(view->commands()->toPlainText().contains("70-lumaret-uinput.rules"));
    EXPECT_FALSE(view->commands()->toPlainText().contains("70-lumaret-touchpad.rules"));
}

// The fault: shown again from the panel, the window still said "Copied".
TEST_F(Onboarding, ShownAgainItOffersToCopyAnew) {
    controller.show();
    QPushButton* copy = controller.view()->copyButton();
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
    controller.window()->close();
    EXPECT_EQ(closed, 0);
    controller.show();
    controller.view()->pressCancel();
    EXPECT_EQ(closed, 1);
}

TEST_F(Onboarding, ReturnPressesTheDefaultButtonAndEscOnlyWhileWaiting) {
    trusted = true;
    controller.show();
    ASSERT_TRUE(controller.model().allowed());
    controller.view()->pressCancel();
    EXPECT_TRUE(controller.window()->isVisible()) << "no Later once allowed";
    controller.view()->pressDefault();
    EXPECT_FALSE(controller.window()->isVisible()) << "Done closes";
}

} // namespace
} // namespace lumaret::test

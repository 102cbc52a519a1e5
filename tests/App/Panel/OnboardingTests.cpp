#include "App/UI/OnboardingModel.h"
#include "App/UI/OnboardingView.h"
#include "App/UI/OnboardingWindowController.h"
#include "App/UI/Panel/PanelView/WrappedText.h"
#include "PanelFixture.h"

#include <QPushButton>
#include <QTest>

namespace lumaret::test {
namespace {

class Onboarding : public PanelFixture {
protected:
    Onboarding() {
        controller.model().isTrusted = [this] {
            ++checks;
            return trusted;
        };
    }
    ~Onboarding() override { controller.window()->close(); }

    bool trusted = false;
    int checks = 0;
    OnboardingWindowController controller{false};
};

TEST_F(Onboarding, WaitsForThePermissionAndTurnsReadyAtTheNextTick) {
    controller.show();
    OnboardingView* view = controller.view();
    EXPECT_TRUE(controller.window()->isVisible());
    EXPECT_EQ(controller.window()->windowTitle(), "Welcome to Lumaret");
    EXPECT_EQ(controller.window()->width(), 480);
    EXPECT_EQ(view->headline()->text(), "One permission, and Lumaret is ready");
    EXPECT_TRUE(view->openButton()->isVisibleTo(controller.window()));
    EXPECT_TRUE(view->laterButton()->isVisibleTo(controller.window()));
    EXPECT_FALSE(view->doneButton()->isVisibleTo(controller.window()));

    trusted = true;
    advance(0.9);
    EXPECT_FALSE(controller.model().allowed());
    advance(0.2);
    EXPECT_TRUE(controller.model().allowed());
    EXPECT_EQ(view->headline()->text(), "Lumaret is ready");
    EXPECT_EQ(view->subtitle()->text(),
              "Accessibility is allowed. Slide along the edges of the trackpad to try it.");
    EXPECT_TRUE(view->doneButton()->isVisibleTo(controller.window()));
    EXPECT_TRUE(view->allowedMark()->isVisibleTo(controller.window()));
    EXPECT_FALSE(view->hint()->isVisibleTo(controller.window()));
    EXPECT_FALSE(view->openButton()->isVisibleTo(controller.window()));

    trusted = false;
    advance(1);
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
    trusted = true;
    advance(1.1);
    settle();
    check(view->doneButton());
}

TEST_F(Onboarding, ShowingAgainKeepsOnePollAndClosingEndsIt) {
    controller.show();
    controller.show();
    checks = 0;
    advance(1.01);
    EXPECT_EQ(checks, 1) << "never two polls";
    controller.view()->pressCancel();
    EXPECT_FALSE(controller.window()->isVisible());
    EXPECT_FALSE(controller.model().isWatching());
    checks = 0;
    advance(5);
    EXPECT_EQ(checks, 0);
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

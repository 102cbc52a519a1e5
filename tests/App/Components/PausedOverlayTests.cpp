/*
 * Checks a paused notice that sits over other controls. The fixture puts a full-window button
 * under it, and each test clicks at the centre of the notice's button through the window, then
 * counts which callback fired. While not paused, the notice must be fully transparent, disabled,
 * reported invisible to accessibility, and must let clicks reach the button below. Once paused and
 * faded in, each click runs the turn-on callback, and the notice stays up until its owner clears
 * paused. The fade runs on the main queue's virtual clock, so advancing that clock steps the
 * opacity.
 */
#include "ComponentFixture.h"

#include "App/UI/Settings/Components/PausedOverlay.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace lumaret::test {
namespace {

// The button and the notice overlap at the notice's position, so one click there shows which of
// the two takes it.
class PausedOverlayTest : public ComponentTest {
protected:
    // A window with a button under the notice, both at the same place.
    PausedOverlayTest() {
        window.resize(400, 200);
        under = new QPushButton(QStringLiteral("Under"), &window);
        under->setGeometry(0, 0, 400, 200);
        QObject::connect(under, &QPushButton::clicked, [this] { ++underClicks; });
        // The first argument, false, matches the unpaused start that the first test expects; the
        // lambda is the turn-on callback that turnOns counts.
        overlay = new PausedOverlay(
            false, [this] { ++turnOns; }, &window);
        // With the height of 32 that the first test checks, a y of 84 centres the notice in the
        // 200-tall window: (200 - 32) / 2 = 84.
        overlay->move(20, 84);
        // Raising keeps the notice above the button, which was created first, so a click at its
        // position reaches the notice whenever it accepts clicks.
        overlay->raise();
        window.show();
    }

    void clickOverlayButton() {
        // The click goes to the window handle at mapped window coordinates, so Qt's own hit
        // testing picks the widget rather than the button being targeted directly.
        const QPoint at = overlay->button()->mapTo(&window, overlay->button()->rect().center());
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }

    QWidget window;
    QPushButton* under = nullptr;
    PausedOverlay* overlay = nullptr;
    int underClicks = 0;
    int turnOns = 0;
};

TEST_F(PausedOverlayTest, WhileNotPausedItIsInvisibleInertAndClicksGoThrough) {
    EXPECT_EQ(overlay->height(), 32);
    EXPECT_EQ(overlay->shownOpacity(), 0);
    EXPECT_FALSE(overlay->button()->isEnabled());
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(overlay)->state().invisible);
    clickOverlayButton();
    EXPECT_EQ(underClicks, 1);
    EXPECT_EQ(turnOns, 0);
}

TEST_F(PausedOverlayTest, TurnOnRunsOncePerClickAndTheOwnerHidesIt) {
    overlay->setPaused(true);
    // One second is past the whole fade, so the notice is fully shown before the clicks.
    main->advance(1);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(overlay)->state().invisible);
    clickOverlayButton();
    clickOverlayButton();
    EXPECT_EQ(turnOns, 2);
    EXPECT_EQ(underClicks, 0);
    // Clicking never clears paused; the notice stays at full opacity until its owner calls
    // setPaused(false).
    EXPECT_TRUE(overlay->paused());
    EXPECT_EQ(overlay->shownOpacity(), 1);
}

TEST_F(PausedOverlayTest, FadesInAndOutOverItsTime) {
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        appearance->set(Appearance{false, false, reduce, false});
        // Reduce motion shortens the fade from 0.3 s to 0.1 s; 90% through, the opacity is already
        // above a half.
        const double seconds = reduce ? 0.1 : 0.3;
        overlay->setPaused(true);
        main->advance(seconds * 0.9);
        EXPECT_LT(overlay->shownOpacity(), 1);
        EXPECT_GT(overlay->shownOpacity(), 0.5);
        main->advance(seconds * 0.1);
        EXPECT_EQ(overlay->shownOpacity(), 1);
        overlay->setPaused(false);
        // Fading out takes the same time, so at 90% of it some opacity is still left.
        main->advance(seconds * 0.9);
        EXPECT_GT(overlay->shownOpacity(), 0);
        main->advance(seconds * 0.1);
        EXPECT_EQ(overlay->shownOpacity(), 0);
    }
}

} // namespace
} // namespace lumaret::test

#include "App/Preferences.h"
#include "App/UI/StatusMenu.h"
#include "Platform/Defaults/MemoryDefaults.h"
#include "Platform/Dispatch/ManualQueue.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

class StatusMenuTest : public ::testing::Test {
protected:
    MemoryDefaults defaults;
    int applied = 0;
    Preferences preferences{defaults, true, [this](const LumaretSettings&) {
                                ++applied;
                            }};
    int settingsShown = 0;
    StatusMenu menu{preferences, [this] {
                        ++settingsShown;
                    }};
};

TEST_F(StatusMenuTest, SettingsPauseOrResumeAndQuit) {
    const QList<QAction*> items = menu.actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Settings…"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("Pause Lumaret"));
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3]->text(), QStringLiteral("Quit Lumaret"));
    menu.settingsItem()->trigger();
    EXPECT_EQ(settingsShown, 1);
}

TEST_F(StatusMenuTest, PauseTurnsTheSwitchOffAndTheItemThenResumes) {
    menu.pauseItem()->trigger();
    EXPECT_FALSE(preferences.settings().enabled);
    EXPECT_EQ(applied, 1);
    // Titled again each time the menu opens, also after a change in the panel.
    emit menu.aboutToShow();
    EXPECT_EQ(menu.pauseItem()->text(), QStringLiteral("Resume Lumaret"));
    menu.pauseItem()->trigger();
    EXPECT_TRUE(preferences.settings().enabled);
    emit menu.aboutToShow();
    EXPECT_EQ(menu.pauseItem()->text(), QStringLiteral("Pause Lumaret"));
}

// Qt closes pop-ups when the application loses the activation; a window that
// just closed loses it late, after a right click opened the menu. Only that
// loss, right after opening, opens the menu again.
TEST_F(StatusMenuTest, AMenuClosedByALateLossOfActivationOpensAgain) {
    struct Case {
        Qt::ApplicationState whenOpened;
        Qt::ApplicationState whenClosed;
        double openFor;
        bool opensAgain;
    };
    const Case cases[] = {
        {Qt::ApplicationActive, Qt::ApplicationInactive, 0.1, true},
        // Closed by the user (a click, Esc) while active.
        {Qt::ApplicationActive, Qt::ApplicationActive, 0.1, false},
        // Opened while another application was active: no loss closed it.
        {Qt::ApplicationInactive, Qt::ApplicationInactive, 0.1, false},
        // A loss long after opening is a loss of its own.
        {Qt::ApplicationActive, Qt::ApplicationInactive, StatusMenu::lateDeactivation, false},
    };
    const auto main = std::make_shared<ManualQueue>();
    DispatchQueue::setMain(main);
    Qt::ApplicationState state = Qt::ApplicationActive;
    menu.applicationState = [&state] {
        return state;
    };
    menu.clock = [&main] {
        return main->now();
    };
    for (const Case& c : cases) {
        state = c.whenOpened;
        menu.popup(QPoint(200, 100));
        ASSERT_TRUE(menu.isVisible());
        const QPoint at = menu.pos();
        main->advance(c.openFor);
        state = c.whenClosed;
        menu.hide();
        menu.applicationStateChanged(Qt::ApplicationInactive);
        main->runUntilIdle();
        EXPECT_EQ(menu.isVisible(), c.opensAgain) << c.whenOpened << " " << c.openFor;
        if (c.opensAgain) {
            EXPECT_EQ(menu.pos(), at);
        }
        menu.hide();
        state = Qt::ApplicationActive;
        menu.applicationStateChanged(Qt::ApplicationActive);
    }
    DispatchQueue::setMain(nullptr);
}

} // namespace
} // namespace lumaret

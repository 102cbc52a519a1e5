#include "App/Preferences.h"
#include "App/UI/StatusMenu.h"
#include "Platform/Defaults/MemoryDefaults.h"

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

} // namespace
} // namespace lumaret

/*
 * Tests the corner pop-up that ShortcutMenu feeds, using an in-memory Preferences, a two-name
 * shortcut list marked as read, and an opener hook that records URLs instead of opening them. The
 * popUp helper builds an ActionPopUp whose token comes from ShortcutMenu::token and whose item
 * decorator comes from ShortcutMenu::decorate. Calling update(button) on it rebuilds the button's
 * menu only when that token has changed. The tests cover the token's format, the loading and empty
 * states, the title and check mark, the order of settings writes, the shortcuts folder, and
 * rebuilding on a new list.
 */
#include "tests/App/Components/ComponentFixture.h"

#include "App/Preferences.h"
#include "App/UI/Settings/Menus/ActionPopUp.h"
#include "App/UI/Settings/Menus/ShortcutMenu.h"
#include "Platform/Defaults/MemoryDefaults.h"

#include "tests/Platform/Defaults/TemporaryFolder.h"

#include <QCoreApplication>
#include <QPointer>

#include <sys/stat.h>

namespace lumaret::test {
namespace {

class ShortcutMenuTest : public ComponentTest {
protected:
    ShortcutMenuTest() {
        // The opener is static, so each test installs one that captures this fixture, appends
        // every URL to opened and reports success.
        ShortcutMenu::setOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
    }
    // The opener is cleared because it captures this fixture. Posted DeferredDelete events are
    // flushed here, in the body, which runs before the members such as button are destroyed.
    ~ShortcutMenuTest() override {
        ShortcutMenu::setOpener(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Name and action go out in one setSettings call. A nullopt name erases the corner's entry,
    // which the title test treats as a different case from an empty name.
    void set(Corner corner, std::optional<std::string> name, CornerAction action) {
        LumaretSettings settings = prefs.settings();
        if (name)
            settings.cornerShortcuts[corner] = *name;
        else
            settings.cornerShortcuts.erase(corner);
        settings.layout.corners[corner] = action;
        prefs.setSettings(settings);
    }

    // A corner missing from the layout reads as none. The title is fixed whatever corner is
    // passed. The decorator reads list through a lambda, so tests that reassign list see the new
    // names on the next update.
    ActionPopUp<CornerAction> popUp(Corner corner) {
        const CornerAction current = prefs.settings().layout.corners.count(corner)
                                         ? prefs.settings().layout.corners.at(corner)
                                         : CornerAction::none;
        return {QStringLiteral("Top left corner"),
                current,
                ShortcutMenu::token(corner, prefs, list),
                std::nullopt,
                ShortcutMenu::decorate(corner, prefs, [this] { return list; }),
                [](const CornerAction&) {
                }};
    }

    // The "Run a shortcut" item of a fresh menu of the corner.
    QAction* shortcutItem(PopUpButton& button, Corner corner) {
        // Each call builds a fresh pop-up, and the first action carrying a submenu is taken as the
        // one decorate gave the shortcut entry.
        popUp(corner).update(button);
        for (QAction* item : button.menu()->actions())
            if (item->menu() != nullptr)
                return item;
        return nullptr;
    }

    // Separators become "-" so a whole menu compares as a vector of strings.
    static std::vector<QString> outline(const QMenu& menu) {
        std::vector<QString> result;
        for (const QAction* item : menu.actions())
            result.push_back(item->isSeparator() ? QStringLiteral("-")
                                                 : ActionMenu::shownTitle(item));
        return result;
    }

    MemoryDefaults defaults;
    Preferences prefs{defaults, true, [](const LumaretSettings&) {
                      }};
    // Two names in order, with true marking the list as read; the loading test shows false yields
    // the Loading… menu.
    ShortcutMenu::List list{{"Focus", "Rock & Roll"}, true};
    std::vector<QUrl> opened;
    PopUpButton button;
};

// The token is the chosen name, a bar, then the names joined by newlines. topRight has no name, so
// it starts with the bar, and an empty list leaves just "|".
TEST_F(ShortcutMenuTest, TokenIsTheChosenNameABarAndTheNames) {
    set(Corner::topLeft, "Focus", CornerAction::shortcut);
    EXPECT_EQ(ShortcutMenu::token(Corner::topLeft, prefs, list), "Focus|Focus\nRock & Roll");
    EXPECT_EQ(ShortcutMenu::token(Corner::topRight, prefs, list), "|Focus\nRock & Roll");
    EXPECT_EQ(ShortcutMenu::token(Corner::topRight, prefs, {{}, true}), "|");
    // Reading the same list again keeps the token; a changed list changes it.
    EXPECT_EQ(ShortcutMenu::token(Corner::topLeft, prefs, {{"Focus", "Rock & Roll"}, true}),
              ShortcutMenu::token(Corner::topLeft, prefs, list));
    EXPECT_NE(ShortcutMenu::token(Corner::topLeft, prefs, {{"Focus"}, true}),
              ShortcutMenu::token(Corner::topLeft, prefs, list));
    // An empty list read differs from one not read yet.
    EXPECT_NE(ShortcutMenu::token(Corner::topRight, prefs, {{}, false}),
              ShortcutMenu::token(Corner::topRight, prefs, {{}, true}));
}

// While unread, the submenu holds a disabled Loading… entry, a separator and the folder entry.
// Once an empty list is read, the first entry reads No shortcuts yet.
TEST_F(ShortcutMenuTest, AnOpenPopUpLeavesLoadingOnceAnEmptyListArrives) {
    list = {{}, false};
    QAction* item = shortcutItem(button, Corner::topLeft);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(outline(*item->menu()), (std::vector<QString>{QString::fromUtf8("Loading…"), "-",
                                                            "Open the shortcuts folder"}));
    EXPECT_FALSE(item->menu()->actions()[0]->isEnabled());

    list = {{}, true};
    item = shortcutItem(button, Corner::topLeft);
    EXPECT_EQ(outline(*item->menu()),
              (std::vector<QString>{"No shortcuts yet", "-", "Open the shortcuts folder"}));
}

TEST_F(ShortcutMenuTest, TitleShowsTheChosenNameOnlyWhileTheCornerRunsIt) {
    struct Case {
        std::optional<std::string> name;
        CornerAction action;
        QString title;
    };
    // Gone is not in the list but still titles the entry while the action is shortcut. A mute
    // action, an empty name or no name all give the generic title.
    const Case cases[] = {
        {"Rock & Roll", CornerAction::shortcut, "Rock & Roll"},
        {"Gone", CornerAction::shortcut, "Gone"},
        {"Focus", CornerAction::mute, "Run a shortcut"},
        {"", CornerAction::shortcut, "Run a shortcut"},
        {std::nullopt, CornerAction::shortcut, "Run a shortcut"},
    };
    for (const Case& c : cases) {
        set(Corner::topLeft, c.name, c.action);
        QAction* item = shortcutItem(button, Corner::topLeft);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(ActionMenu::shownTitle(item), c.title);
        // The check mark follows the chosen name, whatever the corner does.
        std::vector<QString> on;
        for (const QAction* entry : item->menu()->actions())
            if (entry->isChecked())
                on.push_back(ActionMenu::shownTitle(entry));
        // Only a listed name can be checked. Gone and an empty name check nothing, while Focus
        // with a mute action still checks Focus.
        const bool listed = c.name == "Focus" || c.name == "Rock & Roll";
        EXPECT_EQ(on, listed ? std::vector<QString>{QString::fromStdString(*c.name)}
                             : std::vector<QString>{});
    }
}

// For any action other than shortcut, decorate returns an empty result and leaves the item's menu
// and text as they were.
TEST_F(ShortcutMenuTest, OnlyTheShortcutItemIsDecorated) {
    QAction item(QStringLiteral("Mute"));
    EXPECT_TRUE(ShortcutMenu::decorate(Corner::topLeft, prefs,
                                       [this] { return list; })(CornerAction::mute, &item)
                    .empty());
    EXPECT_EQ(item.menu(), nullptr);
    EXPECT_EQ(item.text(), "Mute");
}

TEST_F(ShortcutMenuTest, ChoosingANameSetsTheNameThenTheAction) {
    set(Corner::bottomLeft, std::nullopt, CornerAction::mute);
    std::vector<LumaretSettings> published;
    auto watch = prefs.subscribe([&](const LumaretSettings& s) { published.push_back(s); });
    QAction* item = shortcutItem(button, Corner::bottomLeft);
    // Entry 1 is Rock & Roll, because the names are laid out in list order after Focus at 0.
    item->menu()->actions()[1]->trigger();
    // Two publishes: the name is stored first while the corner is still mute, and only then is the
    // action switched to shortcut.
    ASSERT_EQ(published.size(), 2u);
    EXPECT_EQ(published[0].cornerShortcuts.at(Corner::bottomLeft), "Rock & Roll");
    EXPECT_EQ(published[0].layout.corners.at(Corner::bottomLeft), CornerAction::mute);
    EXPECT_EQ(published[1].layout.corners.at(Corner::bottomLeft), CornerAction::shortcut);
    // Another corner choosing the same shortcut has a token and check of its own.
    EXPECT_EQ(ShortcutMenu::token(Corner::topLeft, prefs, list), "|Focus\nRock & Roll");
}

// With XDG_DATA_HOME in a temporary folder, the folder entry creates lumaret/shortcuts beneath it
// and opens it as a directory URL with a trailing slash.
TEST_F(ShortcutMenuTest, OpenShortcutsMakesThePrivateFolderAndOpensIt) {
    TemporaryFolder data;
    const std::string home = (data.path() / "data").string();
    ScopedEnvironment environment("XDG_DATA_HOME", home);
    QAction* item = shortcutItem(button, Corner::topLeft);
    // back() is the last entry of the submenu, Open the shortcuts folder.
    item->menu()->actions().back()->trigger();
    const std::string folder = home + "/lumaret/shortcuts";
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(folder) + "/"));
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // Masking with 0777 keeps only the permission bits, which must allow the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A relative data home is not trusted: the home's own folder is used.
    ScopedEnvironment relative("XDG_DATA_HOME", "relative/data");
    ScopedEnvironment user("HOME", home);
    EXPECT_EQ(ShortcutMenu::folderPath(), home + "/.local/share/lumaret/shortcuts");
}

// The first update builds the menu, a second with an equal token returns false, and adding Timer
// changes the token so the menu is rebuilt.
TEST_F(ShortcutMenuTest, ANewListRebuildsTheCornerMenuThroughItsToken) {
    EXPECT_TRUE(popUp(Corner::topLeft).update(button));
    EXPECT_FALSE(popUp(Corner::topLeft).update(button));
    list.names.push_back("Timer");
    EXPECT_TRUE(popUp(Corner::topLeft).update(button));
}

} // namespace
} // namespace lumaret::test

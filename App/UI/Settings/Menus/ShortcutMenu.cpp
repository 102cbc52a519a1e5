/*
 * Builds the shortcut submenu of a corner's action pop-up, a token that differs whenever that
 * submenu would look different, and the action that opens the shortcuts folder. decorate returns a
 * closure that is run per menu item: for the shortcut action it retitles the item, hangs a fresh
 * submenu on it and returns the targets wired to the submenu's entries. Picking a name goes
 * through choose into the preferences; opening the folder makes any missing folders, then uses the
 * installed opener or the desktop.
 */
#include "App/UI/Settings/Menus/ShortcutMenu.h"

#include "App/Preferences.h"
#include "App/System/Shortcuts.h"
#include "Kit/Log.h"
#include "Kit/ShortcutsFolderPath.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMenu>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace lumaret {

namespace {

// Empty until setOpener installs one; while empty, openFolder uses the desktop.
ShortcutMenu::Opener& opener() {
    static ShortcutMenu::Opener installed;
    return installed;
}

bool openWithDesktop(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

// The name stored for the corner, kept even while the corner's action is something else; nothing
// when no name was stored.
std::optional<std::string> chosenName(Corner corner, const LumaretSettings& settings) {
    const auto found = settings.cornerShortcuts.find(corner);
    if (found == settings.cornerShortcuts.end())
        return std::nullopt;
    return found->second;
}

bool cornerRunsShortcut(Corner corner, const LumaretSettings& settings) {
    const auto found = settings.layout.corners.find(corner);
    return found != settings.layout.corners.end() && found->second == CornerAction::shortcut;
}

QString qstring(const std::string& text) {
    return QString::fromStdString(text);
}

// Creates one missing folder, private to the user; an existing one is left as it is.
bool makeFolder(const std::string& path) {
    // EEXIST counts as success, so an existing entry at the path passes; any other error is logged
    // and stops the folder walk.
    if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST)
        return true;
    Log::app().error("could not make the shortcuts folder: %{public}s", std::strerror(errno));
    return false;
}

} // namespace

ShortcutMenu::List ShortcutMenu::list(const Shortcuts& shortcuts) {
    return {shortcuts.names(), shortcuts.loaded()};
}

ActionMenu::Decorate<CornerAction> ShortcutMenu::decorate(Corner corner, Preferences& prefs) {
    return decorate(corner, prefs, [] { return list(Shortcuts::shared()); });
}

std::string ShortcutMenu::token(Corner corner, const Preferences& prefs) {
    return token(corner, prefs, list(Shortcuts::shared()));
}

// The chosen name, a bar, then the names joined by line breaks: chosen "A" with names B and C
// gives "A|B", a line break, then "C".
std::string ShortcutMenu::token(Corner corner, const Preferences& prefs, const List& list) {
    std::string result = chosenName(corner, prefs.settings()).value_or("");
    result += '|';
    for (std::size_t i = 0; i < list.names.size(); ++i) {
        if (i > 0)
            result += '\n';
        result += list.names[i];
    }
    // Whether the list was read shows in the menu ("Loading..." or "No
    // shortcuts yet"), so it is part of the token: a list read empty must
    // rebuild the menu too. A name has no line break, so a token ending in one
    // is never that of a read list.
    if (!list.loaded)
        result += '\n';
    return result;
}

ActionMenu::Decorate<CornerAction> ShortcutMenu::decorate(Corner corner, Preferences& prefs,
                                                          ListSource source) {
    return [corner, &prefs, source = std::move(source)](const CornerAction& action,
                                                        QAction* item) -> MenuTargets {
        // Only the shortcut action gets a submenu; the items of other actions are left as they
        // are.
        if (action != CornerAction::shortcut)
            return {};
        const LumaretSettings& settings = prefs.settings();
        const std::optional<std::string> chosen = chosenName(corner, settings);
        // The title shows the chosen name only while the corner actually runs a shortcut and the
        // name is not empty.
        if (chosen && !chosen->empty() && cornerRunsShortcut(corner, settings))
            item->setText(ActionMenu::itemTitle(qstring(*chosen)));

        // A missing source acts as an unread, empty list, so the submenu shows the loading entry.
        const List shortcuts = source ? source() : List{};
        // Parented to the item's parent only when that parent is a widget; otherwise the submenu
        // has no parent.
        auto* submenu = new QMenu(qobject_cast<QWidget*>(item->parent()));
        submenu->setSeparatorsCollapsible(false);
        MenuTargets targets;
        if (!shortcuts.names.empty()) {
            for (const std::string& name : shortcuts.names) {
                const MenuTarget::Pointer target =
                    MenuTarget::make([corner, name, &prefs] { choose(corner, name, prefs); });
                targets.push_back(target);
                auto* entry = new QAction(ActionMenu::itemTitle(qstring(name)), submenu);
                entry->setCheckable(true);
                // Only the entry matching the stored name is checked, whether or not the corner
                // currently runs a shortcut.
                entry->setChecked(chosen && *chosen == name);
                target->attach(entry);
                submenu->addAction(entry);
            }
        } else {
            auto* entry = new QAction(
                shortcuts.loaded ? QCoreApplication::translate("ShortcutMenu", "No shortcuts yet")
                                 : QCoreApplication::translate("ShortcutMenu", "Loading…"),
                submenu);
            entry->setEnabled(false);
            submenu->addAction(entry);
        }
        submenu->addSeparator();
        const MenuTarget::Pointer open = MenuTarget::make([] { openFolder(); });
        targets.push_back(open);
        auto* openItem = new QAction(
            QCoreApplication::translate("ShortcutMenu", "Open the shortcuts folder"), submenu);
        open->attach(openItem);
        submenu->addAction(openItem);
        item->setMenu(submenu);
        return targets;
    };
}

void ShortcutMenu::choose(Corner corner, const std::string& name, Preferences& prefs) {
    // Two assignments, as two edits: the name first, then the action.
    LumaretSettings named = prefs.settings();
    named.cornerShortcuts[corner] = name;
    prefs.setSettings(std::move(named));
    LumaretSettings assigned = prefs.settings();
    assigned.layout.corners[corner] = CornerAction::shortcut;
    prefs.setSettings(std::move(assigned));
}

std::optional<std::string> ShortcutMenu::folderPath() {
    return shortcutsFolderPath();
}

bool ShortcutMenu::openFolder() {
    const std::optional<std::string> folder = folderPath();
    if (!folder)
        return false;
    // Each missing folder on the way, down from the data folder.
    for (std::size_t slash = folder->find('/', 1); slash != std::string::npos;
         slash = folder->find('/', slash + 1))
        if (!makeFolder(folder->substr(0, slash)))
            return false;
    // The loop stops at the last slash, so the folder itself is made here; starting the search
    // after the first character skips the root, so /a/b/c makes /a, then /a/b, then /a/b/c.
    if (!makeFolder(*folder))
        return false;
    const QUrl url = QUrl::fromLocalFile(qstring(*folder) + QLatin1Char('/'));
    const Opener& open = opener();
    // An installed opener replaces the desktop for every open.
    return open ? open(url) : openWithDesktop(url);
}

void ShortcutMenu::setOpener(Opener open) {
    opener() = std::move(open);
}

} // namespace lumaret

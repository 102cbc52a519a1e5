#pragma once

#include "App/UI/Settings/Menus/ActionMenu.h"
#include "Kit/Gesture/Actions.h"

#include <QUrl>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lumaret {

class Preferences;
class Shortcuts;

// The "Run a shortcut" item of a corner's action pop-up: a submenu of the
// user's shortcuts, the chosen shortcut's name as the item's title, and a
// rebuild token that changes with that name and with the list. Main thread
// only; it keeps no state.
struct ShortcutMenu {
    ShortcutMenu() = delete;

    // The published list of shortcuts at one moment.
    struct List {
        std::vector<std::string> names;
        bool loaded = false;
    };
    using ListSource = std::function<List()>;
    // Opens a location on the desktop; false when nothing could open it.
    using Opener = std::function<bool(const QUrl&)>;

    // Against the process's preferences holder and shortcuts list.
    static ActionMenu::Decorate<CornerAction> decorate(Corner corner, Preferences& prefs);
    static std::string token(Corner corner, const Preferences& prefs);

    // The same against a list of the caller's.
    static ActionMenu::Decorate<CornerAction> decorate(Corner corner, Preferences& prefs,
                                                       ListSource list);
    static std::string token(Corner corner, const Preferences& prefs, const List& list);

    static List list(const Shortcuts& shortcuts);

    // "Open the shortcuts folder": the user's shortcuts folder, made (private to the
    // user) when it is missing, opened through the opener.
    static bool openFolder();
    // $XDG_DATA_HOME/lumaret/shortcuts, with ~/.local/share when
    // XDG_DATA_HOME is unset or not absolute; nothing without a home.
    static std::optional<std::string> folderPath();
    // nullptr puts back the desktop's opener.
    static void setOpener(Opener opener);

    // Picking a shortcut's name for a corner: the name, then the action,
    // each assigned to the holder on its own.
    static void choose(Corner corner, const std::string& name, Preferences& prefs);
};

} // namespace lumaret

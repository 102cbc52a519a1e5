#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace lumaret {

// The application's main menu: the application menu ("Settings…", "Quit
// Lumaret") and the Edit menu with the usual commands, the two menus being the
// actions of a holder that is never shown. There is no global menu bar here:
// the panel controller makes these commands actions of the panel window, so
// their keys work while it has the focus. The edit commands go to the focused
// widget and are enabled only while it can carry them out.
struct MainMenu {
    MainMenu() = delete;

    // `settings` runs for "Settings…"; every other command needs no target.
    static std::unique_ptr<QWidget> make(std::function<void()> settings);
};

} // namespace lumaret

#pragma once

#include <QMenu>

#include <functional>

namespace lumaret {

class Preferences;

// The tray icon's small menu, the panel's own commands: "Settings…", "Pause
// Lumaret" or "Resume Lumaret" (the master switch), "Quit Lumaret". The pause
// item's title follows the switch each time the menu opens. Main thread only.
class StatusMenu final : public QMenu {
public:
    StatusMenu(Preferences& preferences, std::function<void()> showSettings,
               QWidget* parent = nullptr);

    QAction* settingsItem() const { return settings_; }
    QAction* pauseItem() const { return pause_; }
    QAction* quitItem() const { return quit_; }

    // Titles the pause item for the switch as it is now.
    void refresh();

private:
    Preferences& preferences_;
    QAction* settings_;
    QAction* pause_;
    QAction* quit_;
};

} // namespace lumaret

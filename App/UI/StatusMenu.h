#pragma once

#include <QMenu>

#include <functional>
#include <optional>

namespace lumaret {

class Preferences;

// The tray icon's small menu, the panel's own commands: "Settings…", "Pause
// Lumaret" or "Resume Lumaret" (the master switch), "Quit Lumaret". The pause
// item's title follows the switch each time the menu opens.
//
// Qt closes every pop-up when the application loses the activation. A window
// that closes (the panel, on Esc) loses it a moment later, when the window
// manager has moved the focus on: a right click in that moment opens the menu
// and the late loss closes it again. A menu opened while the application was
// active and closed by such a loss right after opening opens again where it
// was. Main thread only.
class StatusMenu final : public QMenu {
public:
    // A loss of activation this soon after the menu opened is such a late one.
    static constexpr double lateDeactivation = 0.5;

    StatusMenu(Preferences& preferences, std::function<void()> showSettings,
               QWidget* parent = nullptr);
    // Takes the entries out first: Qt's menu for a tray host of the session
    // bus keeps an item per entry, and only frees one as its entry is taken
    // out, not when the menu goes.
    ~StatusMenu() override;

    QAction* settingsItem() const { return settings_; }
    QAction* pauseItem() const { return pause_; }
    QAction* quitItem() const { return quit_; }

    // Titles the pause item for the switch as it is now.
    void refresh();

    // What the menu asks of its surroundings; tests replace them.
    std::function<Qt::ApplicationState()> applicationState;
    // Seconds on a monotonic clock.
    std::function<double()> clock;
    // The application's activation changed (after Qt closed its pop-ups).
    void applicationStateChanged(Qt::ApplicationState state);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Preferences& preferences_;
    QAction* settings_;
    QAction* pause_;
    QAction* quit_;
    // When the menu last opened, and whether the application was active then.
    double openedAt_ = 0;
    bool openedActive_ = false;
    // Where the menu was when a loss of activation closed it.
    std::optional<QPoint> closedByDeactivationAt_;
};

} // namespace lumaret

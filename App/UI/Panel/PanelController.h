#pragma once

#include "App/UI/Panel/PanelPage.h"

#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

#include <optional>

namespace lumaret {

// The owner of the settings panel. The panel's pages come later; until then
// the controller only keeps the open state that the tray icon toggles.
// Main thread only.
class PanelController final {
public:
    static PanelController& shared();

    // Opens the panel (nothing: the page on show, or the main page when it was closed).
    void show(std::optional<PanelPage> page);
    // Closes the panel when it is open; `restoreFront` gives the focus back.
    void close(bool restoreFront);

    // The panel window; nullptr until it exists.
    QWidget* panel() const { return panel_.data(); }
    bool isOpen() const { return open_; }
    PanelPage page() const { return page_; }
    int showCount() const { return shows_; }

    // The tray icon, to place the panel by; set once at launch.
    QPointer<QSystemTrayIcon> statusButton;

private:
    QPointer<QWidget> panel_;
    bool open_ = false;
    PanelPage page_ = PanelPage::main;
    int shows_ = 0;
};

} // namespace lumaret

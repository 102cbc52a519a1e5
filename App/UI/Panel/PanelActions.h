#pragma once

#include <QString>

#include <functional>

namespace lumaret {

class PanelController;

// What the panel's views ask of the rest of the application: two hooks that
// the application fills in at launch (both do nothing until then), and the
// confirmation of a destructive change, asked in an alert over the open
// panel. Main thread only.
struct PanelActions {
    PanelActions() = delete;

    // The "Allow" button of the permission strip.
    static inline std::function<void()> askAccessibility = [] {
    };
    // The "Check for Updates…" row.
    static inline std::function<void()> checkForUpdates = [] {
    };

    // Before the update check's message: the tray's panel closes (the tray
    // icon brings it back); with no tray it stays, being all of the
    // application on screen.
    static void makeWayForUpdateMessage(PanelController& controller);

    // A warning alert that asks `title` over `message`, with `button` (the
    // default, drawn as destructive) and "Cancel", run through the panel controller's modal run so
    // the panel stays open. True only when the user chose `button`.
    static bool confirm(const QString& title, const QString& message, const QString& button);
};

} // namespace lumaret

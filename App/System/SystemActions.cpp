/*
 * Maps each corner action to a desktop service call. started turns that call's boolean into an
 * actionUnavailable notice, or logs the action when it was requested. A shortcut is handed to
 * Shortcuts::run, whose failure arrives later through onFailure rather than as a return value.
 */
#include "App/System/SystemActions.h"

#include "App/System/Shortcuts.h"
#include "Platform/Desktop/DesktopServices.h"
#include "Platform/EventLog/EventLog.h"

namespace lumaret {

namespace {

std::optional<Notice> started(CornerAction action, bool requested) {
    // A refused request returns its notice without logging; only actions actually requested are
    // logged.
    if (!requested)
        return Notice::actionUnavailable;
    if (const auto log = EventLog::shared())
        log->append({{"type", "action"}, {"name", toString(action)}});
    return std::nullopt;
}

} // namespace

std::optional<Notice> SystemActions::run(CornerAction action,
                                         const std::optional<std::string>& shortcut,
                                         std::function<void(Notice)> onFailure) {
    DesktopServices& desktop = DesktopServices::shared();
    switch (action) {
    case CornerAction::missionControl:
        return started(action, desktop.postDockNotification(missionControlNotification));
    case CornerAction::appExpose:
        return started(action, desktop.postDockNotification(appExposeNotification));
    case CornerAction::showDesktop:
        return started(action, desktop.postDockNotification(showDesktopNotification));
    case CornerAction::screenshot:
        return started(action, desktop.openScreenshotTool());
    case CornerAction::lockScreen:
        return started(action, desktop.lockScreen());
    case CornerAction::shortcut:
        // Only emptiness is tested here; a blank name was refused by the caller.
        if (!shortcut || shortcut->empty())
            return Notice::noShortcutChosen;
        // Nothing is returned as soon as the run is started, even if the shortcut later fails.
        Shortcuts::run(*shortcut, std::move(onFailure));
        return std::nullopt;
    case CornerAction::none:
    case CornerAction::mute:
    case CornerAction::playPause:
        return std::nullopt;
    }
    // Every named case returns above, so this is reached only for a value outside the enumerators.
    return std::nullopt;
}

} // namespace lumaret

#pragma once

#include "Kit/Gesture/Actions.h"
#include "Kit/Gesture/Notice.h"

#include <functional>
#include <optional>
#include <string>

namespace lumaret {

// Carries out the corner actions that are not media keys: the overview of
// all windows, the front application's windows, show desktop, the screenshot
// tool, the lock screen and the user's shortcuts. Main thread only.
struct SystemActions {
    // Starts `action`. A returned notice means it cannot start; nothing means
    // it was started or needs nothing here (mute and play/pause are media
    // keys, pressed by the caller). `onFailure` is handed to Shortcuts::run
    // and called on the main thread when the shortcut fails.
    static std::optional<Notice> run(CornerAction action,
                                     const std::optional<std::string>& shortcut,
                                     std::function<void(Notice)> onFailure);

    // The Dock notifications of the three window gestures.
    static constexpr const char* missionControlNotification = "com.apple.expose.awake";
    static constexpr const char* appExposeNotification = "com.apple.expose.front.awake";
    static constexpr const char* showDesktopNotification = "com.apple.showdesktop.awake";
};

} // namespace lumaret

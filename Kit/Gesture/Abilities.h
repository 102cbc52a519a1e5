#pragma once

#include "Kit/Gesture/Actions.h"
#include "Kit/Gesture/Notice.h"

#include <optional>
#include <string_view>

namespace lumaret {

// A snapshot of what the machine can do now, filled by the application.
struct Abilities {
    // The process may post events.
    bool accessibility = true;
    // The default output's volume can be set.
    bool volume = true;
    // The default output can be muted.
    bool mute = true;
    // Some display can take a brightness slide.
    bool brightness = true;
    // The notice to show when `brightness` is false.
    Notice brightnessRefusal = Notice::noBrightnessControl;
    // Brightness goes through the brightness keys (and so needs Accessibility);
    // false when it goes over DDC/CI.
    bool brightnessByKeys = true;
    // The keyboard light can be controlled.
    bool keyboard = true;

    bool operator==(const Abilities&) const = default;
};

// The notice that stops a slide action under `abilities`; nothing when it can run.
std::optional<Notice> notice(SlideAction action, const Abilities& abilities);

// The notice that stops a corner action. `shortcut` is the corner's chosen
// Shortcut name; absent counts as empty.
std::optional<Notice> notice(CornerAction action, const Abilities& abilities,
                             std::optional<std::string_view> shortcut);

// The same rules without the Shortcut test.
std::optional<Notice> notice(CornerAction action, const Abilities& abilities);

} // namespace lumaret

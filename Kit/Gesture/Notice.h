#pragma once

#include "Kit/Gesture/EnumNames.h"

#include <array>
#include <string_view>

namespace lumaret {

// Why an action does not run. Each case carries the one-line text the
// heads-up display shows.
enum class Notice {
    needsAccessibility,
    noVolumeControl,
    noMuteControl,
    noBrightnessControl,
    displayRefusesBrightness,
    noKeyboardBacklight,
    noShortcutChosen,
    shortcutFailed,
    actionUnavailable
};

template <> struct EnumNames<Notice> {
    static constexpr std::array cases{
        Notice::needsAccessibility,  Notice::noVolumeControl,          Notice::noMuteControl,
        Notice::noBrightnessControl, Notice::displayRefusesBrightness, Notice::noKeyboardBacklight,
        Notice::noShortcutChosen,    Notice::shortcutFailed,           Notice::actionUnavailable};
    static constexpr std::array<std::string_view, 9> names{
        "needsAccessibility",  "noVolumeControl",          "noMuteControl",
        "noBrightnessControl", "displayRefusesBrightness", "noKeyboardBacklight",
        "noShortcutChosen",    "shortcutFailed",           "actionUnavailable"};
};

constexpr std::string_view toString(Notice value) {
    return rawValueOf(value);
}

// The text shown to the user.
std::string_view text(Notice notice);

// The number of lines the text takes on the heads-up display.
int lines(Notice notice);

} // namespace lumaret

/*
 * Maps each notice to the text the heads-up display shows and to the number of lines that text
 * takes.
 */
#include "Kit/Gesture/Notice.h"

namespace lumaret {

std::string_view text(Notice notice) {
    // The switch names every case, so the return after it is reached only for a value outside the
    // named cases.
    switch (notice) {
    case Notice::needsAccessibility:
        return "Allow input access for Lumaret";
    case Notice::noVolumeControl:
        return "This output has no volume control";
    case Notice::noMuteControl:
        return "This output cannot be muted";
    case Notice::noBrightnessControl:
        return "Display brightness cannot be set";
    case Notice::displayRefusesBrightness:
        return "This display does not allow brightness control";
    case Notice::noKeyboardBacklight:
        return "No keyboard light on this computer";
    case Notice::noShortcutChosen:
        return "Pick a shortcut in Lumaret's menu";
    case Notice::shortcutFailed:
        return "The shortcut did not run";
    case Notice::actionUnavailable:
        return "Not available on this computer";
    }
    return {};
}

int lines(Notice notice) {
    // Only displayRefusesBrightness takes two lines; every other notice takes one.
    return notice == Notice::displayRefusesBrightness ? 2 : 1;
}

} // namespace lumaret

/*
 * Fills the model's published fields from a HUDKind. A notice sets its text and its paired symbol
 * with no trailing symbol. Brightness sets a fixed title with dim and bright sun symbols. The
 * level is set as given in both cases.
 */
#include "App/UI/HUDModel.h"

namespace lumaret {

void HUDModel::update(const HUDKind& kind, std::optional<double> newLevel) {
    level.set(newLevel);
    // Cleared before the branch, so a notice never keeps the trailing symbol that a brightness
    // show set.
    trailing.set(std::nullopt);
    if (const auto notice = kind.shownNotice()) {
        title.set(std::string(text(*notice)));
        leading.set(symbol(*notice));
        return;
    }
    title.set("Display");
    leading.set("sun.min.fill");
    trailing.set("sun.max.fill");
}

std::string HUDModel::symbol(Notice notice) {
    switch (notice) {
    case Notice::needsAccessibility:
        return "hand.raised.fill";
    case Notice::noVolumeControl:
    case Notice::noMuteControl:
        return "speaker.slash";
    case Notice::noBrightnessControl:
    case Notice::displayRefusesBrightness:
        return "sun.min";
    case Notice::noKeyboardBacklight:
        return "light.min";
    case Notice::noShortcutChosen:
    case Notice::shortcutFailed:
        return "square.stack.3d.up.slash";
    case Notice::actionUnavailable:
        return "exclamationmark.circle";
    }
    return "exclamationmark.circle";
}

} // namespace lumaret

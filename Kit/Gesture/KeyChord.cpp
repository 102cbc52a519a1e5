#include "Kit/Gesture/KeyChord.h"

#include "Kit/Gesture/AppRule.h"

namespace lumaret {

namespace {

// This player seeks with Command and Control held on the arrows.
constexpr std::string_view modifiedArrowPlayer = "org.videolan.vlc";

} // namespace

std::optional<KeyChord> KeyChord::forStep(SlideAction action, bool forward,
                                          std::optional<std::string_view> bundleID) {
    switch (action) {
    case SlideAction::tabs:
        return KeyChord{.key = tab, .control = true, .shift = !forward};
    case SlideAction::zoom:
        return KeyChord{.key = forward ? equal : minus, .command = true};
    case SlideAction::scrub: {
        const bool modified = bundleID && equalsIgnoringCase(*bundleID, modifiedArrowPlayer);
        return KeyChord{.key = forward ? right : left, .command = modified, .control = modified};
    }
    default:
        return std::nullopt;
    }
}

} // namespace lumaret

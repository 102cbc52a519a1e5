#include "Kit/Gesture/KeyChord.h"

#include "Kit/Gesture/AppRule.h"

#include <algorithm>
#include <array>

namespace lumaret {

namespace {

// The video player whose plain arrows jump ten seconds: Shift on the arrows
// is its shortest jump, which a scrub step wants. Its desktop entry ids, the
// distribution's and the sandboxed build's.
constexpr std::array<std::string_view, 2> shortJumpPlayer{"vlc", "org.videolan.VLC"};

bool isShortJumpPlayer(std::optional<std::string_view> bundleID) {
    return bundleID && std::ranges::any_of(shortJumpPlayer, [&](std::string_view id) {
               return equalsIgnoringCase(*bundleID, id);
           });
}

} // namespace

std::optional<KeyChord> KeyChord::forStep(SlideAction action, bool forward,
                                          std::optional<std::string_view> bundleID) {
    switch (action) {
    case SlideAction::tabs:
        return KeyChord{.key = tab, .control = true, .shift = !forward};
    case SlideAction::zoom:
        return KeyChord{.key = forward ? equal : minus, .command = true};
    case SlideAction::scrub: {
        return KeyChord{.key = forward ? right : left, .shift = isShortJumpPlayer(bundleID)};
    }
    default:
        return std::nullopt;
    }
}

} // namespace lumaret

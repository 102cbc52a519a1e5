#pragma once

#include "Kit/Gesture/Actions.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace lumaret {

// One key with its modifiers, as pressed in the frontmost application. `key`
// is the system-independent virtual key code; the key sender translates it.
struct KeyChord {
    static constexpr std::uint16_t right = 124;
    static constexpr std::uint16_t left = 123;
    static constexpr std::uint16_t equal = 24;
    static constexpr std::uint16_t minus = 27;
    static constexpr std::uint16_t tab = 48;

    std::uint16_t key = 0;
    bool command = false;
    bool control = false;
    bool option = false;
    bool shift = false;

    // The chord of one scrub, zoom or tab step in the application `bundleID`;
    // nothing for the other actions.
    static std::optional<KeyChord> forStep(SlideAction action, bool forward,
                                           std::optional<std::string_view> bundleID);

    bool operator==(const KeyChord&) const = default;
};

} // namespace lumaret

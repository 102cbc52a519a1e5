#pragma once

#include "Kit/Gesture/EnumNames.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace lumaret {

// The system keys of a keyboard's top row that the slides and corners press.
enum class MediaKey {
    soundUp,
    soundDown,
    brightnessUp,
    brightnessDown,
    mute,
    play,
    next,
    previous,
    illuminationUp,
    illuminationDown
};

template <> struct EnumNames<MediaKey> {
    static constexpr std::array cases{MediaKey::soundUp,        MediaKey::soundDown,
                                      MediaKey::brightnessUp,   MediaKey::brightnessDown,
                                      MediaKey::mute,           MediaKey::play,
                                      MediaKey::next,           MediaKey::previous,
                                      MediaKey::illuminationUp, MediaKey::illuminationDown};
    static constexpr std::array<std::string_view, 10> names{
        "soundUp", "soundDown", "brightnessUp", "brightnessDown", "mute",
        "play",    "next",      "previous",     "illuminationUp", "illuminationDown"};
};

constexpr std::string_view toString(MediaKey value) {
    return rawValueOf(value);
}

// The key type of the system-defined event, already shifted left by 16.
std::uint32_t shiftedKeyType(MediaKey key);

// One press of `key`: a key-down and a key-up system-defined event. `fine`
// adds Shift and Option, for which the system takes a quarter step.
void press(MediaKey key, bool fine);

} // namespace lumaret

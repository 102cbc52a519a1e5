#pragma once

#include "Kit/Gesture/KeyChord.h"

#include <cstdint>

namespace lumaret {

// Presses key chords in the front application and scrolls it sideways, by
// posting synthetic events. Main thread only.
struct KeySender {
    // One press of the chord: a key-down and a key-up, each with its modifiers.
    static void press(const KeyChord& chord);
    // One horizontal scroll of `pixels` (a positive count scrolls with a
    // negative horizontal delta); nothing for 0.
    static void scroll(std::int64_t pixels);

    // The modifier flags of a chord, and no other bits.
    static std::uint64_t flags(const KeyChord& chord);
};

} // namespace lumaret

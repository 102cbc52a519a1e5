#pragma once

namespace lumaret {

// Whether the pointer is pinned while a finger slides.
struct PointerHold {
    // Holding needs the user's setting and an installed event tap to drop the moves.
    static constexpr bool shouldHold(bool setting, bool eventTapInstalled) {
        return setting && eventTapInstalled;
    }
};

} // namespace lumaret

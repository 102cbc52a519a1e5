#pragma once

namespace lumaret {

// The looks and behaviours that only some systems offer, as flags. On Linux
// there is no glass look (the flat look), fades animate only themselves (the
// scoped path), and menu items have no second line (details are tooltips).
// Views that differ by look take `glass` as an input, so both paths are
// built and tested.
struct SystemGates {
    bool glass = false;
    bool scopedAnimations = true;
    bool menuSubtitles = false;

    static constexpr SystemGates current() { return {}; }

    constexpr bool operator==(const SystemGates&) const = default;
};

} // namespace lumaret

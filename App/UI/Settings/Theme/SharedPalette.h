#pragma once

#include <QPalette>

namespace lumaret {

// One palette object for every equal palette handed to the style. Qt's style
// keeps its drawings of controls by the palette's identity, not its colours:
// a control rebuilt at every opening of the panel carries a new identity each
// time and so adds new drawings to the style's cache until it is full. Main
// thread only.
class SharedPalette final {
public:
    // The palette kept for `palette`'s colours, `palette` itself the first time.
    static const QPalette& of(const QPalette& palette);

    // Palettes kept at once: the light and dark appearances and their
    // contrast variants.
    static constexpr int kept = 4;
};

} // namespace lumaret

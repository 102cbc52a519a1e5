#pragma once

namespace lumaret {

// The fine-control factor of slide deltas (while Option is held).
struct SlideScale {
    static constexpr double fine = 0.25;

    static constexpr double factor(bool fineControl) { return fineControl ? fine : 1.0; }
};

} // namespace lumaret

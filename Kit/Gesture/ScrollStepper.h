#pragma once

#include <cstdint>

namespace lumaret {

// Pixels of sideways scrolling from slide deltas; fractions of a pixel carry over.
class ScrollStepper {
public:
    // Pixels for a slide across the whole pad at speed 1.
    static constexpr double pixelsPerPad = 1200;

    explicit ScrollStepper(double speed) : speed_(speed) {}

    // The signed number of whole pixels. A delta that is not finite moves nothing;
    // a count beyond the 64-bit range saturates.
    std::int64_t move(double delta);

    double speed() const { return speed_; }
    double carry() const { return carry_; }

    bool operator==(const ScrollStepper&) const = default;

private:
    double speed_;
    double carry_ = 0;
};

} // namespace lumaret

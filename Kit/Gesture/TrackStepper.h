#pragma once

#include <optional>

namespace lumaret {

// Decides previous or next track from the travel of a slide.
struct TrackStepper {
    // Travel (pad fractions) for one skip.
    static constexpr double step = 0.15;

    enum class Skip { next, previous };

    double travel = 0;

    // A skip once the travel reaches `step` either way; the excess is dropped.
    // A delta that is not finite moves nothing.
    std::optional<Skip> move(double delta);

    bool operator==(const TrackStepper&) const = default;
};

} // namespace lumaret

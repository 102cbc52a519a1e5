#pragma once

#include <cstdint>
#include <optional>

namespace lumaret {

// One finger contact. Positions are fractions of the pad: x from the left edge,
// y from the front edge.
struct Touch {
    // The contact states of the multitouch layer.
    enum class Phase : std::int32_t {
        notTracking = 0,
        startInRange = 1,
        hoverInRange = 2,
        makeTouch = 3,
        touching = 4,
        breakTouch = 5,
        lingerInRange = 6,
        outOfRange = 7,
        unknown = -1,
    };

    static constexpr double palmSize = 4.0;

    std::int32_t id = 0;
    double x = 0;
    double y = 0;
    double vx = 0;
    double vy = 0;
    double size = 0;
    Phase phase = Phase::notTracking;

    // 0...7 and -1 map to their cases; every other value to nothing.
    static std::optional<Phase> phaseFromRawValue(std::int32_t raw);

    constexpr bool isPalmSized() const { return size >= palmSize; }
    constexpr bool isDown() const { return phase == Phase::makeTouch || phase == Phase::touching; }

    bool operator==(const Touch&) const = default;
};

} // namespace lumaret

#pragma once

#include "Kit/Gesture/DisplayCandidate.h"
#include "Kit/Gesture/Notice.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace lumaret {

// Which online display a brightness slide drives, and by which route.
struct BrightnessTarget {
    struct Choice {
        std::uint32_t id = 0;
        BrightnessRoute route = BrightnessRoute::displayServices;
        bool operator==(const Choice&) const = default;
    };

    // Among the controllable candidates, in order: the one under the pointer,
    // else the first built-in one, else the first. Nothing when none is controllable.
    static std::optional<Choice> choice(const std::vector<DisplayCandidate>& candidates);
    // The chosen display's id only.
    static std::optional<std::uint32_t> choose(const std::vector<DisplayCandidate>& candidates);
    // Why no display can be driven: a display that failed on DDC/CI refuses,
    // otherwise there is simply no control.
    static Notice refusal(const std::vector<DisplayCandidate>& candidates);
};

} // namespace lumaret

#pragma once

#include "Kit/Touch/TrackpadInfo.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace lumaret {

// A pad that gets a recognizer, with the size it is recognised at.
struct PadSpec {
    // Assumed for an external pad that does not report its size.
    static constexpr std::pair<double, double> magicSize{157.0, 112.0};

    std::uint64_t id = 0;
    double widthMM = 0;
    double heightMM = 0;

    // The pads among `devices` that get a recognizer, in their order: never a
    // mouse, external pads only when `magicTrackpad` is on.
    static std::vector<PadSpec> supported(const std::vector<TrackpadInfo>& devices,
                                          bool magicTrackpad);

    bool operator==(const PadSpec&) const = default;
};

} // namespace lumaret

/*
 * Chooses the pads that get a recognizer and the size each is recognised at, with a fixed fallback
 * size for each kind of pad that does not report one.
 */
#include "Kit/Gesture/PadSpec.h"

namespace lumaret {

namespace {
// Assumed for a built-in pad that does not report its size.
constexpr std::pair<double, double> builtInSize{157.8, 97.8};
} // namespace

std::vector<PadSpec> PadSpec::supported(const std::vector<TrackpadInfo>& devices,
                                        bool magicTrackpad) {
    std::vector<PadSpec> pads;
    for (const TrackpadInfo& device : devices) {
        // Mice are always skipped; external pads pass only when `magicTrackpad` is set.
        if (device.isMagicMouse() || (!device.isBuiltIn && !magicTrackpad))
            continue;
        const auto [fallbackWidth, fallbackHeight] = device.isBuiltIn ? builtInSize : magicSize;
        // Both dimensions must be reported; an external pad reporting only its width gets 157.0 by
        // 112.0 mm.
        const bool reportsSize = device.widthMM && device.heightMM;
        pads.push_back({device.id, reportsSize ? *device.widthMM : fallbackWidth,
                        reportsSize ? *device.heightMM : fallbackHeight});
    }
    return pads;
}

} // namespace lumaret

#include "Kit/Gesture/DisplayCandidate.h"

namespace lumaret {

bool DisplayCandidate::displayServicesCanSet() const {
    // The system's service cannot set an external display in HDR, except the maker's own.
    const bool foreignDisplayInHDR = !isBuiltIn && hdrEnabled && vendor != appleVendor;
    return brightnessReadable && !foreignDisplayInHDR;
}

std::optional<BrightnessRoute> DisplayCandidate::route() const {
    if (displayServicesCanSet())
        return BrightnessRoute::displayServices;
    if (ddc == DDCState::available)
        return BrightnessRoute::ddc;
    return std::nullopt;
}

} // namespace lumaret

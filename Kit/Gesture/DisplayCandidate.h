#pragma once

#include <cstdint>
#include <optional>

namespace lumaret {

// What is known of a display's DDC/CI channel.
enum class DDCState {
    none,      // no channel known
    available, // it answered
    failed     // it was tried and failed
};

// How a brightness slide drives a display.
enum class BrightnessRoute { displayServices, ddc };

// One online display as a brightness slide may see it.
struct DisplayCandidate {
    // The vendor number of the maker's own displays, exempt from the HDR rule.
    static constexpr std::uint32_t appleVendor = 1552;

    std::uint32_t id = 0;
    bool isBuiltIn = false;
    std::uint32_t vendor = 0;
    // The system's brightness service reads this display's brightness.
    bool brightnessReadable = false;
    bool hdrEnabled = false;
    // The pointer is on this display.
    bool hasPointer = false;
    DDCState ddc = DDCState::none;

    // The system's brightness service can set this display.
    bool displayServicesCanSet() const;
    // The system's service when it can, else DDC/CI when that answered.
    std::optional<BrightnessRoute> route() const;
    bool isControllable() const { return route().has_value(); }

    bool operator==(const DisplayCandidate&) const = default;
};

} // namespace lumaret

#pragma once

#include "Kit/Touch/MultitouchRegistry.h"
#include "Platform/Multitouch/Multitouch.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace lumaret {

// A haptic tick on a trackpad's actuator, preferably the pad the finger is on.
// Keeps one open actuator per device and remembers the devices that refused, so
// the caller can fall back when no pad ticks. Main thread only (no lock).
class TrackpadActuator final {
public:
    // What the actuator uses of the multitouch library and of the registry.
    struct Functions {
        MTActuatorCreateFromDeviceIDFunction create = nullptr; // MTActuatorCreateFromDeviceID
        MTActuatorOpenFunction open = nullptr;                 // MTActuatorOpen
        MTActuatorCloseFunction close = nullptr;               // MTActuatorClose
        MTActuatorActuateFunction actuateFn = nullptr;         // MTActuatorActuate
        MTActuatorReleaseFunction release = nullptr;           // MTActuatorRelease
        MultitouchRegistry registry;
    };

    // Created on first use from the library of this installation; never destroyed.
    static TrackpadActuator& shared();

    // The entry points of the library with these symbols.
    static Functions functionsFrom(const SymbolLookup& lookup);

    // For tests and the shared instance.
    explicit TrackpadActuator(Functions functions);
    ~TrackpadActuator();
    TrackpadActuator(const TrackpadActuator&) = delete;
    TrackpadActuator& operator=(const TrackpadActuator&) = delete;

    bool isAvailable() const;
    // Whether any of `devices` (the open pads) can tap back.
    bool canActuateAny(const std::vector<std::uint64_t>& devices) const;
    // Ticks with `actuation` on `device` (0 or nothing: no device), else on the
    // default device; true when a tick was given.
    bool actuate(std::int32_t actuation, std::optional<std::uint64_t> device = std::nullopt);
    // Forgets every open actuator, every refusal and the default device.
    void devicesChanged();

    static constexpr const char* noActuatorMessage =
        "no touchpad here can tap back: haptic feedback is off until devices change";

private:
    bool tryDevice(std::uint64_t device, std::int32_t actuation);
    bool fire(std::uint64_t device, std::int32_t actuation);
    void reset(std::uint64_t device);
    bool canActuate(std::uint64_t device) const;
    std::optional<std::uint64_t> defaultDevice();

    Functions functions_;
    std::map<std::uint64_t, MTActuatorRef> refs_;
    std::set<std::uint64_t> missing_;
    // Absent: not looked up yet; 0: looked up, none found.
    std::optional<std::uint64_t> cachedDefault_;
};

} // namespace lumaret

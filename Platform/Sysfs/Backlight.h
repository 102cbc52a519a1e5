#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lumaret {

// One device of /sys/class/backlight.
struct BacklightDevice {
    std::string name{};      // "intel_backlight"
    std::string path{};      // its folder
    std::string type{};      // "firmware", "platform" or "raw"
    std::string connector{}; // the DRM connector it belongs to ("card0-eDP-1"), empty when none

    bool operator==(const BacklightDevice&) const = default;
};

class Backlight {
public:
    // Every backlight device, by name.
    static std::vector<BacklightDevice> devices(const std::string& sysfsRoot);
    // The built-in panel's backlight: one that belongs to a built-in connector,
    // else the first of the firmware, platform and raw interfaces, in that
    // order (the kernel's own preference when none is tied to a connector).
    static std::optional<BacklightDevice> builtIn(const std::string& sysfsRoot);
    // The level as the hardware reports it, actual over maximum; nothing when
    // unreadable or without a maximum. Not clamped.
    static std::optional<double> level(const BacklightDevice& device);
};

} // namespace lumaret

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumaret {

// One display connector of a DRM card, as /sys/class/drm shows it.
struct DrmConnector {
    std::string name{}; // "card0-eDP-1"
    std::string type{}; // "eDP", "DP", "HDMI-A"...
    bool builtIn = false;
    std::vector<std::uint8_t> edid{};
    // The I2C adapters the connector links to: its "ddc" link first, then the
    // adapters below it (a DisplayPort AUX channel), without repeats.
    std::vector<std::string> adapters{};

    // The name without the card: "eDP-1", as display servers call it.
    std::string shortName() const;

    bool operator==(const DrmConnector&) const = default;
};

class DrmConnectors {
public:
    // The connectors with a display attached and not switched off, virtual and
    // write-back connectors left out, in natural name order.
    static std::vector<DrmConnector> connected(const std::string& sysfsRoot);
    // One connector by name when it is connected and not switched off.
    static std::optional<DrmConnector> connected(const std::string& sysfsRoot,
                                                 const std::string& name);

    // The type of a connector name ("card0-HDMI-A-1" -> "HDMI-A"); nothing for
    // names that are not connectors ("card0", "renderD128", "version").
    static std::optional<std::string> typeOf(std::string_view name);
    // The panel of the machine itself: eDP, LVDS or DSI.
    static bool isBuiltInType(std::string_view type);
    // Connectors with no monitor behind them.
    static bool isVirtualType(std::string_view type);
};

} // namespace lumaret

/*
 * Lists the backlight devices under a sysfs root and picks the built-in panel's one. Devices with
 * no readable level are dropped, then the one with the lowest rank wins. Rank 0 goes to a device
 * whose parent is a built-in DRM connector, then come firmware, platform and raw, and anything
 * else comes last. Among equal ranks, min_element keeps the first one listed.
 */
#include "Platform/Sysfs/Backlight.h"

#include "Platform/Sysfs/DrmConnectors.h"
#include "Platform/Sysfs/SysfsFiles.h"

#include <algorithm>

namespace lumaret {

namespace {

// Lower is preferred.
int rank(const BacklightDevice& device) {
    if (!device.connector.empty()) {
        const auto type = DrmConnectors::typeOf(device.connector);
        if (type && DrmConnectors::isBuiltInType(*type))
            return 0;
    }
    if (device.type == "firmware")
        return 1;
    if (device.type == "platform")
        return 2;
    if (device.type == "raw")
        return 3;
    return 4;
}

} // namespace

std::vector<BacklightDevice> Backlight::devices(const std::string& sysfsRoot) {
    const std::string folder = sysfsRoot + "/class/backlight";
    std::vector<BacklightDevice> devices;
    for (const auto& name : sysfs::entries(folder)) {
        BacklightDevice device;
        device.name = name;
        device.path = folder + "/" + name;
        device.type = sysfs::readText(device.path + "/type").value_or("");
        // Only a parent whose link name parses as a DRM connector is kept; any other parent leaves
        // connector empty.
        const auto parent = sysfs::linkName(device.path + "/device");
        if (parent && DrmConnectors::typeOf(*parent))
            device.connector = *parent;
        devices.push_back(std::move(device));
    }
    return devices;
}

std::optional<BacklightDevice> Backlight::builtIn(const std::string& sysfsRoot) {
    auto devices = Backlight::devices(sysfsRoot);
    std::erase_if(devices, [](const BacklightDevice& d) { return !level(d); });
    if (devices.empty())
        return std::nullopt;
    return *std::min_element(devices.begin(), devices.end(),
                             [](const auto& a, const auto& b) { return rank(a) < rank(b); });
}

std::optional<double> Backlight::level(const BacklightDevice& device) {
    const auto max = sysfs::readNumber(device.path + "/max_brightness");
    // A zero maximum is refused, which also keeps the division below from dividing by zero.
    if (!max || *max == 0)
        return std::nullopt;
    // actual_brightness is what the panel shows; brightness only what was asked.
    auto current = sysfs::readNumber(device.path + "/actual_brightness");
    if (!current)
        current = sysfs::readNumber(device.path + "/brightness");
    if (!current)
        return std::nullopt;
    // Example: actual 120 over maximum 255 gives about 0.47; a reading above the maximum passes
    // through as a value above 1.
    return static_cast<double>(*current) / static_cast<double>(*max);
}

} // namespace lumaret

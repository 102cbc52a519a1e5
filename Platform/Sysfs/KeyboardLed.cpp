/*
 * Finds keyboard backlight LEDs under class/leds, tells whether each sits behind a USB host, reads
 * their level and picks one. choose builds on devices() and level(): LEDs without a readable level
 * are dropped, then those not on USB are moved ahead of USB ones.
 */
#include "Platform/Sysfs/KeyboardLed.h"

#include "Platform/Sysfs/SysfsFiles.h"

#include <algorithm>
#include <string_view>

namespace lumaret {

namespace {

// The LED's own device path runs through the USB host ("/usb1/1-2/...") when
// the keyboard is plugged in.
bool onUsb(const std::string& path) {
    // Follows the class/leds link to the device folder; a dangling link counts as not USB.
    const auto resolved = sysfs::resolvedPath(path);
    if (!resolved)
        return false;
    std::size_t start = 0;
    while (start < resolved->size()) {
        // find gives npos after the last slash, which min turns into the string's end, so the
        // final component is checked too.
        const auto end = std::min(resolved->find('/', start), resolved->size());
        const std::string_view part = std::string_view(*resolved).substr(start, end - start);
        // Needs "usb" followed by at least one digit: "usb1" matches, while "usb" alone or
        // "usb-hub" do not.
        if (part.size() > 3 && part.starts_with("usb") &&
            std::all_of(part.begin() + 3, part.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

std::vector<KeyboardLedDevice> KeyboardLed::devices(const std::string& sysfsRoot) {
    const std::string folder = sysfsRoot + "/class/leds";
    std::vector<KeyboardLedDevice> devices;
    for (const auto& name : sysfs::entries(folder)) {
        // A substring match, so a driver prefix before kbd_backlight is accepted.
        if (name.find("kbd_backlight") == std::string::npos)
            continue;
        KeyboardLedDevice device{name, folder + "/" + name, false};
        device.usb = onUsb(device.path);
        devices.push_back(std::move(device));
    }
    return devices;
}

std::optional<KeyboardLedDevice> KeyboardLed::choose(const std::string& sysfsRoot) {
    auto devices = KeyboardLed::devices(sysfsRoot);
    std::erase_if(devices, [](const KeyboardLedDevice& d) { return !level(d); });
    // Sorted by name already, so a stable partition keeps name order within each kind.
    std::stable_partition(devices.begin(), devices.end(),
                          [](const KeyboardLedDevice& d) { return !d.usb; });
    if (devices.empty())
        return std::nullopt;
    return devices.front();
}

std::optional<double> KeyboardLed::level(const KeyboardLedDevice& device) {
    const auto max = sysfs::readNumber(device.path + "/max_brightness");
    const auto current = sysfs::readNumber(device.path + "/brightness");
    if (!max || *max == 0 || !current)
        return std::nullopt;
    // Example: brightness 2 of maximum 3 gives about 0.667; a zero maximum returned nothing above
    // instead of dividing.
    return static_cast<double>(*current) / static_cast<double>(*max);
}

} // namespace lumaret

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lumaret {

// One keyboard backlight LED of /sys/class/leds ("*kbd_backlight*").
struct KeyboardLedDevice {
    std::string name{}; // "tpacpi::kbd_backlight"
    std::string path{}; // its folder
    bool usb = false;   // on a plugged-in keyboard

    bool operator==(const KeyboardLedDevice&) const = default;
};

class KeyboardLed {
public:
    // Every keyboard backlight LED, by name.
    static std::vector<KeyboardLedDevice> devices(const std::string& sysfsRoot);
    // The machine's own keyboard light before a plugged-in keyboard's, since
    // the desktop's illumination keys drive that one; then by name. Only LEDs
    // with a readable level and a maximum count.
    static std::optional<KeyboardLedDevice> choose(const std::string& sysfsRoot);
    // brightness over max_brightness; nothing when unreadable or without a maximum.
    static std::optional<double> level(const KeyboardLedDevice& device);
};

} // namespace lumaret

#pragma once

#include <linux/input.h>

#include <bitset>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct libevdev;

namespace lumaret::recordings {

// What a recording says about its device: enough to build a libevdev device
// that answers as the recorded one did.
struct RecordedDevice {
    std::string name;
    std::uint16_t bus = 0;
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    std::uint16_t version = 0;
    std::bitset<INPUT_PROP_CNT> properties;
    // Event codes by type, beyond the axes (keys, misc, ...).
    std::map<std::uint16_t, std::vector<std::uint16_t>> codes;
    std::map<std::uint16_t, input_absinfo> axes;
    // udev properties, where the recording has them (libinput record).
    std::map<std::string, std::string> udev;

    bool hasIdentity() const { return bus != 0 || vendor != 0 || product != 0; }
    // A device that libevdev describes like the recorded one, with no kernel
    // node behind it. The caller frees it.
    libevdev* makeLibevdev() const;
};

// An evdev recording: its device and its events in order. Reads evemu
// (`E: <sec>.<usec> <type> <code> <value>` with an `N:/I:/P:/B:/A:` header or a
// separate description), ChromeOS touchpad-test logs (a `#` header with bit
// masks and `# absinfo:` lines) and `libinput record` YAML, also when every
// line still carries a mail's `> ` quote.
struct EvdevRecording {
    RecordedDevice device;
    std::vector<input_event> events;

    // Reads `eventsPath`; the device comes from `descriptionPath` when given,
    // else from the events file itself. Nothing, with `error` set, when a file
    // cannot be read or says nothing usable.
    static std::optional<EvdevRecording> read(const std::string& eventsPath,
                                              const std::optional<std::string>& descriptionPath,
                                              std::string& error);
    // The same from texts (for tests of the reader itself).
    static std::optional<EvdevRecording>
    parse(std::string_view events, std::optional<std::string_view> description, std::string& error);
};

} // namespace lumaret::recordings

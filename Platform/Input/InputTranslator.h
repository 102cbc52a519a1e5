#pragma once

#include "Platform/Input/InputEvents.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace lumaret {

// One evdev event as written to a uinput device.
struct LinuxInputEvent {
    std::uint16_t type = 0;
    std::uint16_t code = 0;
    std::int32_t value = 0;

    bool operator==(const LinuxInputEvent&) const = default;
};

// The Linux key of a media key type (the number in bits 16 to 31 of data1).
std::optional<std::uint16_t> linuxKeyForMediaKeyType(std::uint32_t keyType);
// The Linux key of a virtual key code; only the keys the key sender uses.
std::optional<std::uint16_t> linuxKeyForVirtualKey(std::uint16_t virtualKey);
// The Linux modifier keys of a media key's flags: a fine press (Shift and
// Option) is Shift alone, the desktops' small step.
std::vector<std::uint16_t> linuxModifiersForMediaKey(std::uint64_t modifierFlags);
// The Linux modifier keys of a chord, in press order. Command is Control (the
// Linux accelerator); Control with Command is one Control. The video player's
// extra-short jump (Command+Control+arrow) is Shift+arrow on Linux.
std::vector<std::uint16_t> linuxModifiersForChord(std::uint16_t virtualKey, std::uint64_t flags);

// Horizontal wheel units per pixel: one notch (120 units) is 60 pixels, about
// what browsers scroll for a notch.
inline constexpr std::int32_t hiResUnitsPerPixel = 2;
inline constexpr std::int32_t hiResUnitsPerNotch = 120;

// Turns posted events into evdev event sequences for the two virtual devices.
// It remembers which modifiers each held key pressed, so that a key-up
// releases exactly those, and the wheel units not yet worth a legacy notch.
class InputTranslator {
public:
    // Events for the keyboard device; empty when the event names no key.
    std::vector<LinuxInputEvent> keyboard(const SystemDefinedEvent& event);
    std::vector<LinuxInputEvent> keyboard(const KeyboardEvent& event);
    // Events for the wheel device; empty when there is nothing to scroll.
    std::vector<LinuxInputEvent> wheel(const ScrollWheelEvent& event);

    // Every key and modifier the keyboard device must declare.
    static std::vector<std::uint16_t> keyboardKeys();

private:
    std::vector<LinuxInputEvent> press(std::uint16_t key, bool down,
                                       const std::vector<std::uint16_t>& modifiers);

    std::map<std::uint16_t, std::vector<std::uint16_t>> heldModifiers_;
    std::int64_t wheelRemainder_ = 0;
};

} // namespace lumaret

#pragma once

#include "Platform/Input/BoundedList.h"
#include "Platform/Input/InputEvents.h"

#include <cstdint>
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

// The Linux modifier keys of one press: at most Control, Alt and Shift.
using ModifierKeys = BoundedList<std::uint16_t, 3>;
// What one posted event becomes: at most the three modifiers, the key and two
// reports.
using LinuxInputEvents = BoundedList<LinuxInputEvent, 6>;

// The Linux key of a media key type (the number in bits 16 to 31 of data1).
std::optional<std::uint16_t> linuxKeyForMediaKeyType(std::uint32_t keyType);
// The Linux key of a virtual key code; only the keys the key sender uses.
std::optional<std::uint16_t> linuxKeyForVirtualKey(std::uint16_t virtualKey);
// The Linux modifier keys of a media key's flags: a fine press (Shift and
// Option) is Shift alone, the desktops' small step.
ModifierKeys linuxModifiersForMediaKey(std::uint64_t modifierFlags);
// The Linux modifier keys of a chord, in press order. Command is Control (the
// Linux accelerator); Control with Command is one Control.
ModifierKeys linuxModifiersForChord(std::uint64_t flags);

// Horizontal wheel units per pixel: one notch (120 units) is 60 pixels, about
// what browsers scroll for a notch.
inline constexpr std::int32_t hiResUnitsPerPixel = 2;
inline constexpr std::int32_t hiResUnitsPerNotch = 120;

// Turns posted events into evdev event sequences for the two virtual devices.
// It remembers which modifiers each held key pressed, so that a key-up
// releases exactly those, and the wheel units not yet worth a legacy notch.
// Translating allocates nothing once as many keys have been held at once as
// ever will be (posted presses hold one).
class InputTranslator {
public:
    InputTranslator();

    // Events for the keyboard device; empty when the event names no key.
    LinuxInputEvents keyboard(const SystemDefinedEvent& event);
    LinuxInputEvents keyboard(const KeyboardEvent& event);
    // Events for the wheel device; empty when there is nothing to scroll.
    LinuxInputEvents wheel(const ScrollWheelEvent& event);

    // Every key and modifier the keyboard device must declare.
    static std::vector<std::uint16_t> keyboardKeys();

private:
    struct HeldKey {
        std::uint16_t key = 0;
        ModifierKeys modifiers;
    };

    LinuxInputEvents press(std::uint16_t key, bool down, const ModifierKeys& modifiers);

    std::vector<HeldKey> heldModifiers_;
    std::int64_t wheelRemainder_ = 0;
};

} // namespace lumaret

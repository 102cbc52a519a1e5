#pragma once

#include <cstdint>

namespace lumaret {

// The synthetic events the key sender posts, in the numbers of the event
// system the adapters speak (event type 14 system-defined events carrying
// a media key in data1, virtual key codes, modifier flag bits, pixel wheel
// deltas). The Linux poster translates them; nothing else does.

// Modifier flag bits of keyboard and system-defined events.
struct ModifierFlag {
    static constexpr std::uint64_t shift = 0x20000;
    static constexpr std::uint64_t control = 0x40000;
    static constexpr std::uint64_t option = 0x80000;
    static constexpr std::uint64_t command = 0x100000;
};

// A system-defined event (type 14). With subtype 8 it carries a media key:
// data1 bits 16 to 31 the key type, bits 8 to 15 the state (0x0A down, 0x0B up).
struct SystemDefinedEvent {
    static constexpr int type = 14;
    static constexpr int auxiliaryControlButtons = 8;

    std::uint64_t modifierFlags = 0;
    int subtype = auxiliaryControlButtons;
    std::int64_t data1 = 0;
    std::int64_t data2 = -1;

    bool operator==(const SystemDefinedEvent&) const = default;
};

// A key-down or key-up of a virtual key code, with its modifier flags.
struct KeyboardEvent {
    std::uint16_t virtualKey = 0;
    bool keyDown = false;
    std::uint64_t flags = 0;

    bool operator==(const KeyboardEvent&) const = default;
};

// A scroll-wheel event in pixel units: wheel 1 is vertical, wheel 2 horizontal
// (a positive horizontal delta scrolls toward the left).
struct ScrollWheelEvent {
    int wheelCount = 2;
    std::int32_t wheel1 = 0;
    std::int32_t wheel2 = 0;
    std::int32_t wheel3 = 0;

    bool operator==(const ScrollWheelEvent&) const = default;
};

} // namespace lumaret

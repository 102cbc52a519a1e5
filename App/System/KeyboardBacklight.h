#pragma once

#include "Platform/Sysfs/KeyboardLed.h"

#include <optional>

namespace lumaret {

// Whether the keyboard light can be controlled and where a keyboard-light slide
// starts. The light itself is changed by the illumination keys, which the
// desktop turns into writes to the same LED. Main thread.
struct KeyboardBacklight {
    KeyboardBacklight() = delete;

    // The keyboard light found on first use, kept for the process's life.
    struct API {
        KeyboardLedDevice keyboard{};
        bool operator==(const API&) const = default;
    };
    struct Reading {
        double level = 0; // 0...1
        bool dimmed = false;
        bool operator==(const Reading&) const = default;
    };

    // Bound once, on first use; nothing when the machine has no readable
    // keyboard light. Never retried.
    static std::optional<API> api();
    static bool isAvailable() { return api().has_value(); }
    // The light's level now, clamped to 0...1; remembered in lastKnown.
    static std::optional<Reading> read();
    // The level a keyboard-light slide starts from: the level read now, else
    // the last known one; nothing when neither is there.
    static std::optional<double> startLevel();

    // The last level known to be right; written by read() and after every
    // keyboard-light step.
    static inline std::optional<double> lastKnown;

    // Forgets the binding and lastKnown, so that a test can bind another tree.
    static void resetForTesting();
};

} // namespace lumaret

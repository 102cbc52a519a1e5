#pragma once

#include <string>
#include <string_view>

namespace lumaret {

// Whether the touchpads are being read, and if none is, why: none found, found
// but not readable (the rule is missing), or the touchpad library missing.
struct TouchpadStatus {
    enum class State { reading, noTouchpad, unreadable, noLibrary };

    // The rule that lets the user at the seat read touchpads.
    static constexpr std::string_view rule = "70-lumaret-touchpad.rules";

    State state = State::reading;
    // The first touchpad that could not be opened, and why (unreadable only).
    std::string node;
    std::string reason;

    bool isReading() const { return state == State::reading; }
    // One short line for the panel's header and the tray tooltip; empty while reading.
    std::string_view headline() const;
    // The log line that says what is wrong and how to fix it; empty while reading.
    std::string logLine() const;

    bool operator==(const TouchpadStatus&) const = default;
};

} // namespace lumaret

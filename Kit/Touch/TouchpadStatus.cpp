/*
 * Turns a touchpad status into the short headline and the longer log line shown to the user. Both
 * are empty while the pads are being read.
 */
#include "Kit/Touch/TouchpadStatus.h"

namespace lumaret {

std::string_view TouchpadStatus::headline() const {
    switch (state) {
    case State::reading:
        return {};
    case State::noTouchpad:
        return "No touchpad found";
    case State::unreadable:
        return "Touchpad not readable: install the rule";
    case State::noLibrary:
        return "Touchpad library missing";
    }
    // Reached only for a value outside the four states, which gives an empty headline; logLine
    // ends the same way.
    return {};
}

std::string TouchpadStatus::logLine() const {
    switch (state) {
    case State::reading:
        return {};
    case State::noTouchpad:
        return "no touchpad found; one plugged in later is picked up";
    case State::unreadable:
        // Names the refused node and its error text, then the rule file from TouchpadStatus::rule.
        return "touchpad " + node + " not readable (" + reason + "): install " + std::string(rule) +
               " (see man lumaret); Lumaret reads "
               "it as soon as it can";
    case State::noLibrary:
        return "the touchpad library liblumaret-multitouch.so is missing or unusable: reinstall "
               "Lumaret";
    }
    return {};
}

} // namespace lumaret

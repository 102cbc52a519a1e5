#include "Platform/Input/InputTranslator.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <utility>

namespace lumaret {

namespace {

constexpr std::array<std::pair<std::uint32_t, std::uint16_t>, 10> mediaKeys{{
    {0, KEY_VOLUMEUP},
    {1, KEY_VOLUMEDOWN},
    {2, KEY_BRIGHTNESSUP},
    {3, KEY_BRIGHTNESSDOWN},
    {7, KEY_MUTE},
    {16, KEY_PLAYPAUSE},
    {17, KEY_NEXTSONG},
    {18, KEY_PREVIOUSSONG},
    {21, KEY_KBDILLUMUP},
    {22, KEY_KBDILLUMDOWN},
}};

constexpr std::array<std::pair<std::uint16_t, std::uint16_t>, 5> virtualKeys{{
    {123, KEY_LEFT},
    {124, KEY_RIGHT},
    {24, KEY_EQUAL},
    {27, KEY_MINUS},
    {48, KEY_TAB},
}};

constexpr std::array<std::uint16_t, 3> modifierKeys{KEY_LEFTCTRL, KEY_LEFTALT, KEY_LEFTSHIFT};

constexpr int keyDownState = 0x0A;
constexpr int keyUpState = 0x0B;

bool has(std::uint64_t flags, std::uint64_t bit) {
    return (flags & bit) != 0;
}

LinuxInputEvent synReport() {
    return {EV_SYN, SYN_REPORT, 0};
}

std::int32_t saturated(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace

std::optional<std::uint16_t> linuxKeyForMediaKeyType(std::uint32_t keyType) {
    for (const auto& [type, key] : mediaKeys)
        if (type == keyType)
            return key;
    return std::nullopt;
}

std::optional<std::uint16_t> linuxKeyForVirtualKey(std::uint16_t virtualKey) {
    for (const auto& [code, key] : virtualKeys)
        if (code == virtualKey)
            return key;
    return std::nullopt;
}

ModifierKeys linuxModifiersForMediaKey(std::uint64_t modifierFlags) {
    if (has(modifierFlags, ModifierFlag::shift) || has(modifierFlags, ModifierFlag::option))
        return {KEY_LEFTSHIFT};
    return {};
}

ModifierKeys linuxModifiersForChord(std::uint64_t flags) {
    const bool command = has(flags, ModifierFlag::command);
    const bool control = has(flags, ModifierFlag::control);
    ModifierKeys keys;
    if (command || control)
        keys.push_back(KEY_LEFTCTRL);
    if (has(flags, ModifierFlag::option))
        keys.push_back(KEY_LEFTALT);
    if (has(flags, ModifierFlag::shift))
        keys.push_back(KEY_LEFTSHIFT);
    return keys;
}

InputTranslator::InputTranslator() {
    // Room for more keys held at once than posted presses ever hold.
    heldModifiers_.reserve(8);
}

LinuxInputEvents InputTranslator::keyboard(const SystemDefinedEvent& event) {
    if (event.subtype != SystemDefinedEvent::auxiliaryControlButtons)
        return {};
    const auto keyType = static_cast<std::uint32_t>((event.data1 >> 16) & 0xFFFF);
    const int state = static_cast<int>((event.data1 >> 8) & 0xFF);
    const auto key = linuxKeyForMediaKeyType(keyType);
    if (!key || (state != keyDownState && state != keyUpState))
        return {};
    return press(*key, state == keyDownState, linuxModifiersForMediaKey(event.modifierFlags));
}

LinuxInputEvents InputTranslator::keyboard(const KeyboardEvent& event) {
    const auto key = linuxKeyForVirtualKey(event.virtualKey);
    if (!key)
        return {};
    return press(*key, event.keyDown, linuxModifiersForChord(event.flags));
}

LinuxInputEvents InputTranslator::press(std::uint16_t key, bool down,
                                        const ModifierKeys& modifiers) {
    LinuxInputEvents out;
    auto held = std::find_if(heldModifiers_.begin(), heldModifiers_.end(),
                             [key](const HeldKey& entry) { return entry.key == key; });
    if (down) {
        // A repeated key-down keeps the modifiers of the first one.
        if (held == heldModifiers_.end())
            held = heldModifiers_.insert(heldModifiers_.end(), HeldKey{key, {}});
        for (std::uint16_t modifier : modifiers) {
            if (std::find(held->modifiers.begin(), held->modifiers.end(), modifier) !=
                held->modifiers.end())
                continue;
            held->modifiers.push_back(modifier);
            out.push_back({EV_KEY, modifier, 1});
        }
        if (!out.empty())
            out.push_back(synReport());
        out.push_back({EV_KEY, key, 1});
        out.push_back(synReport());
        return out;
    }
    out.push_back({EV_KEY, key, 0});
    out.push_back(synReport());
    // Only what our own key-down pressed is released, in reverse order.
    if (held != heldModifiers_.end()) {
        for (auto it = std::make_reverse_iterator(held->modifiers.end());
             it != std::make_reverse_iterator(held->modifiers.begin()); ++it)
            out.push_back({EV_KEY, *it, 0});
        if (!held->modifiers.empty())
            out.push_back(synReport());
        heldModifiers_.erase(held);
    }
    return out;
}

LinuxInputEvents InputTranslator::wheel(const ScrollWheelEvent& event) {
    // A positive horizontal delta here scrolls left; evdev's positive is right.
    const std::int32_t units =
        saturated(-static_cast<std::int64_t>(event.wheel2) * hiResUnitsPerPixel);
    if (units == 0)
        return {};
    LinuxInputEvents out;
    out.push_back({EV_REL, REL_HWHEEL_HI_RES, units});
    // Clients that read only the legacy wheel get a notch per 120 units.
    wheelRemainder_ += units;
    const std::int64_t notches = wheelRemainder_ / hiResUnitsPerNotch;
    wheelRemainder_ -= notches * hiResUnitsPerNotch;
    if (notches != 0)
        out.push_back({EV_REL, REL_HWHEEL, static_cast<std::int32_t>(notches)});
    out.push_back(synReport());
    return out;
}

std::vector<std::uint16_t> InputTranslator::keyboardKeys() {
    std::vector<std::uint16_t> keys(modifierKeys.begin(), modifierKeys.end());
    for (const auto& entry : mediaKeys)
        keys.push_back(entry.second);
    for (const auto& entry : virtualKeys)
        keys.push_back(entry.second);
    return keys;
}

} // namespace lumaret

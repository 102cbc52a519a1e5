/*
 * Posts synthetic key presses and horizontal scrolls through the shared event poster, and logs
 * each posted event when an event log exists. flags() turns a chord's four modifiers into the flag
 * bits that both halves of a press carry.
 */
#include "App/System/KeySender.h"

#include "Platform/EventLog/EventLog.h"
#include "Platform/Input/EventPoster.h"

#include <algorithm>
#include <limits>

namespace lumaret {

namespace {

void postKey(std::uint16_t key, bool down, std::uint64_t flags) {
    EventPoster::shared().post(KeyboardEvent{key, down, flags});
    if (const auto log = EventLog::shared())
        log->append(
            EventLogLine().add("down", down).add("flags", flags).add("type", "key").add("vk", key));
}

} // namespace

std::uint64_t KeySender::flags(const KeyChord& chord) {
    std::uint64_t flags = 0;
    if (chord.command)
        flags |= ModifierFlag::command;
    if (chord.control)
        flags |= ModifierFlag::control;
    if (chord.option)
        flags |= ModifierFlag::option;
    if (chord.shift)
        flags |= ModifierFlag::shift;
    return flags;
}

void KeySender::press(const KeyChord& chord) {
    const std::uint64_t chordFlags = flags(chord);
    // The modifiers travel only as flags on these two key events; no separate modifier key events
    // are posted.
    postKey(chord.key, true, chordFlags);
    postKey(chord.key, false, chordFlags);
}

void KeySender::scroll(std::int64_t pixels) {
    if (pixels == 0)
        return;
    // Negating the most negative count would overflow: clamp first, then negate
    // within 64 bits, then clamp to the event's 32-bit delta.
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    // Worked cases: 120 pixels gives a delta of -120. INT32_MAX+1 is kept, negated to INT32_MIN,
    // and fits. INT64_MIN is bounded to INT32_MIN, negated to INT32_MAX+1, and clamped to
    // INT32_MAX.
    const std::int64_t bounded = std::clamp<std::int64_t>(pixels, -highest - 1, highest + 1);
    const auto delta =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(-bounded, lowest, highest));
    ScrollWheelEvent event;
    // Two wheels are reported, but wheel2 carries the whole delta while wheel1 and wheel3 stay
    // zero.
    event.wheelCount = 2;
    event.wheel1 = 0;
    event.wheel2 = delta;
    event.wheel3 = 0;
    EventPoster::shared().post(event);
    if (const auto log = EventLog::shared())
        log->append(EventLogLine().add("pixels", pixels).add("type", "scroll"));
}

} // namespace lumaret

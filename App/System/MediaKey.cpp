/*
 * Posts media-key presses as system-defined events of the auxiliary control buttons subtype, first
 * a down half and then an up half, and logs each half when an event log exists.
 */
#include "App/System/MediaKey.h"

#include "Platform/EventLog/EventLog.h"
#include "Platform/Input/EventPoster.h"

namespace lumaret {

namespace {

constexpr std::array<std::uint32_t, 10> keyTypes{0x00000,  0x10000,  0x20000,  0x30000,  0x70000,
                                                 0x100000, 0x110000, 0x120000, 0x150000, 0x160000};

// The state byte of data1 and of the flags: 0x0A key down, 0x0B key up.
constexpr std::uint64_t downState = 0xA00;
constexpr std::uint64_t upState = 0xB00;
constexpr std::uint64_t fineFlags = ModifierFlag::shift | ModifierFlag::option;

std::size_t indexOf(MediaKey key) {
    // The key's enumerator value indexes keyTypes, so the enumerators must keep the table's order
    // and stay below its ten entries.
    return static_cast<std::size_t>(key);
}

void postHalf(MediaKey key, bool fine, bool down) {
    const std::uint64_t state = down ? downState : upState;
    SystemDefinedEvent event;
    // A fine press adds shift and option to the flags of the same event.
    event.modifierFlags = state | (fine ? fineFlags : 0);
    event.subtype = SystemDefinedEvent::auxiliaryControlButtons;
    // The key type sits above the state byte: a type of 0x10000 pressed down gives 0x10A00.
    event.data1 = static_cast<std::int64_t>(shiftedKeyType(key) | state);
    event.data2 = -1;
    EventPoster::shared().post(event);
    if (const auto log = EventLog::shared())
        log->append(EventLogLine()
                        .add("down", down)
                        .add("fine", fine)
                        .add("key", toString(key))
                        .add("type", "mediaKey"));
}

} // namespace

std::uint32_t shiftedKeyType(MediaKey key) {
    return keyTypes[indexOf(key)];
}

void press(MediaKey key, bool fine) {
    postHalf(key, fine, true);
    postHalf(key, fine, false);
}

} // namespace lumaret

#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace lumaret::multitouch {

// The contact states that the library reports.
inline constexpr std::int32_t stateMakeTouch = 3;
inline constexpr std::int32_t stateTouching = 4;
inline constexpr std::int32_t stateBreakTouch = 5;

// The size of one contact record on the wire.
inline constexpr std::size_t recordSize = 96;

// One contact, as it goes into a 96-byte record.
struct ContactRecord {
    std::int32_t id = 0;
    std::int32_t state = 0;
    float x = 0; // 0 left ... 1 right
    float y = 0; // 0 front ... 1 back
    float vx = 0;
    float vy = 0;
    float size = 1;

    bool isDown() const { return state == stateMakeTouch || state == stateTouching; }
    bool operator==(const ContactRecord&) const = default;
};

struct ContactFrame {
    double timestamp = 0; // CLOCK_MONOTONIC seconds
    std::vector<ContactRecord> records;

    bool hasDownContact() const;
    bool operator==(const ContactFrame&) const = default;
};

// Fills `beat` with the frame repeated while fingers rest: the contacts still
// down, all as touching (a repeated make would start a new touch), at
// `timestamp`. False when no contact is down. `beat` keeps its storage, so a
// reused frame repeats without allocating.
bool heartbeatOf(const ContactFrame& last, double timestamp, ContactFrame& beat);

// Writes the records in the little-endian wire layout; the bytes that carry no
// field are zero. `out` is resized to 96 bytes per record.
void encodeContactRecords(const std::vector<ContactRecord>& records,
                          std::vector<unsigned char>& out);

} // namespace lumaret::multitouch

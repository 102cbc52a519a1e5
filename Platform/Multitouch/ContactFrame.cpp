/*
 * Builds the repeat frame for resting fingers and packs contact records into fixed-size
 * little-endian wire records, with each field at a set offset.
 */
#include "Platform/Multitouch/ContactFrame.h"

#include <algorithm>
#include <cstring>

namespace lumaret::multitouch {

bool ContactFrame::hasDownContact() const {
    return std::any_of(records.begin(), records.end(),
                       [](const ContactRecord& r) { return r.isDown(); });
}

bool heartbeatOf(const ContactFrame& last, double timestamp, ContactFrame& beat) {
    beat.timestamp = timestamp;
    beat.records.clear();
    for (const ContactRecord& record : last.records) {
        if (!record.isDown())
            continue;
        ContactRecord repeated = record;
        repeated.state = stateTouching;
        beat.records.push_back(repeated);
    }
    return !beat.records.empty();
}

namespace {
// Stores the lowest byte first whatever the host's byte order, so 0x01020304 becomes the bytes 04
// 03 02 01.
void putU32(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}
void putI32(unsigned char* p, std::int32_t v) {
    putU32(p, static_cast<std::uint32_t>(v));
}
void putF32(unsigned char* p, float v) {
    std::uint32_t bits;
    // Copies the float's bit pattern rather than converting its value, so the wire carries its
    // exact IEEE bits.
    std::memcpy(&bits, &v, sizeof bits);
    putU32(p, bits);
}
} // namespace

void encodeContactRecords(const std::vector<ContactRecord>& records,
                          std::vector<unsigned char>& out) {
    // Assigning zero-fills every byte, so offsets 0-15, 24-31 and 52-95 of each record stay zero;
    // two records give 192 bytes.
    out.assign(records.size() * recordSize, 0);
    unsigned char* p = out.data();
    for (const ContactRecord& r : records) {
        putI32(p + 16, r.id);
        putI32(p + 20, r.state);
        putF32(p + 32, r.x);
        putF32(p + 36, r.y);
        putF32(p + 40, r.vx);
        putF32(p + 44, r.vy);
        putF32(p + 48, r.size);
        p += recordSize;
    }
}

} // namespace lumaret::multitouch

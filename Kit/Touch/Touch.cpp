/*
 * Decodes the raw contact records of the multitouch layer into Touch values and maps raw phase
 * numbers. Each record is read field by field at fixed byte offsets, so the buffer needs no
 * particular alignment.
 */
#include "Kit/Touch/Touch.h"
#include "Kit/Touch/TouchFrame.h"

#include <cstring>

namespace lumaret {

std::optional<Touch::Phase> Touch::phaseFromRawValue(std::int32_t raw) {
    // -1 is accepted because it is the raw value of Phase::unknown.
    if ((raw >= 0 && raw <= 7) || raw == -1)
        return static_cast<Phase>(raw);
    return std::nullopt;
}

std::vector<Touch> TouchFrame::downTouches() const {
    std::vector<Touch> out;
    for (const Touch& t : touches)
        if (t.isDown())
            out.push_back(t);
    return out;
}

namespace {
// Records are little-endian; so is every machine we build for, but read byte by
// byte so that alignment never matters.
std::uint32_t readU32(const unsigned char* p) {
    // For example, the bytes 0x01 0x02 0x00 0x00 give 0x0201, which is 513.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::int32_t readI32(const unsigned char* p) {
    return static_cast<std::int32_t>(readU32(p));
}
double readF32(const unsigned char* p) {
    const std::uint32_t bits = readU32(p);
    float value;
    // Copying the bits reinterprets them as a float without breaking aliasing rules; the float is
    // then widened to double on return.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
} // namespace

std::vector<Touch> readContactRecords(const void* records, std::int32_t count) {
    std::vector<Touch> touches;
    readContactRecords(records, count, touches);
    return touches;
}

void readContactRecords(const void* records, std::int32_t count, std::vector<Touch>& touches) {
    // Cleared first so that a frame with no records keeps no touches from the previous frame;
    // clear keeps the capacity for reuse.
    touches.clear();
    if (records == nullptr || count <= 0)
        return;
    touches.reserve(static_cast<std::size_t>(count));
    const auto* base = static_cast<const unsigned char*>(records);
    for (std::int32_t i = 0; i < count; ++i) {
        // Record i starts i times 96 bytes in, so the third record (i = 2) starts at byte 192.
        const unsigned char* r = base + contactRecordSize * static_cast<std::size_t>(i);
        const std::int32_t state = readI32(r + 20);
        Touch t;
        t.id = readI32(r + 16);
        t.phase =
            (state >= 0 && state <= 7) ? static_cast<Touch::Phase>(state) : Touch::Phase::unknown;
        t.x = readF32(r + 32);
        t.y = readF32(r + 36);
        t.vx = readF32(r + 40);
        t.vy = readF32(r + 44);
        t.size = readF32(r + 48);
        touches.push_back(t);
    }
}

} // namespace lumaret

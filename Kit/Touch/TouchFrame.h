#pragma once

#include "Kit/Touch/Touch.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumaret {

// One contact frame of one pad.
struct TouchFrame {
    double timestamp = 0;
    std::vector<Touch> touches;
    // The pad's id; 0 when the pad is not in the device table.
    std::uint64_t deviceID = 0;

    // The touches that are down, in order.
    std::vector<Touch> downTouches() const;

    bool operator==(const TouchFrame&) const = default;
};

// The size of one contact record of the multitouch layer.
inline constexpr std::size_t contactRecordSize = 96;

// Reads `count` little-endian contact records of 96 bytes. A null pointer or a
// count <= 0 gives no touches.
std::vector<Touch> readContactRecords(const void* records, std::int32_t count);
// The same into `touches`, replacing what it held; once it has room for the
// frame, reading allocates nothing.
void readContactRecords(const void* records, std::int32_t count, std::vector<Touch>& touches);

} // namespace lumaret

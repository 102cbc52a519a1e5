#pragma once

#include <cstdint>
#include <span>

namespace lumaret {

// One open I2C adapter, addressed to one device. Every call blocks for the
// transfer; a bus is used by one thread at a time.
class I2CBus {
public:
    virtual ~I2CBus() = default;

    // Writes the bytes as one message; true when the device took all of them.
    virtual bool write(std::span<const std::uint8_t> bytes) = 0;
    // Reads exactly buffer.size() bytes; false when fewer came.
    virtual bool read(std::span<std::uint8_t> buffer) = 0;
};

} // namespace lumaret

#pragma once

#include "Platform/I2C/I2CBus.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace lumaret {

// Opens I2C adapters by their kernel name ("i2c-7"). The callers name only
// adapters that a display connector links to; nothing here scans buses.
class I2CAdapters {
public:
    virtual ~I2CAdapters() = default;

    // The adapter addressed to the 7-bit `address`, or nothing when the name is
    // not an adapter name, the adapter cannot be opened, cannot do plain I2C
    // transfers, or refuses the address.
    virtual std::unique_ptr<I2CBus> open(const std::string& adapter, std::uint8_t address) = 0;

    // "i2c-" followed by a decimal number, and nothing else: anything that
    // could step out of the device folder is refused.
    static bool isAdapterName(std::string_view name);

    // The process's adapters: the i2c-dev devices unless a test installed a double.
    static std::shared_ptr<I2CAdapters> shared();
    // nullptr restores the i2c-dev devices.
    static void setShared(std::shared_ptr<I2CAdapters> adapters);
};

} // namespace lumaret

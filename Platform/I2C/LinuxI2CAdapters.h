#pragma once

#include "Platform/I2C/I2CAdapters.h"

#include <mutex>
#include <set>
#include <string>

namespace lumaret {

// The kernel's i2c-dev devices, /dev/i2c-N. A bus is opened close-on-exec and
// addressed with I2C_SLAVE, never I2C_SLAVE_FORCE: an address that a kernel
// driver holds stays that driver's.
class LinuxI2CAdapters final : public I2CAdapters {
public:
    explicit LinuxI2CAdapters(std::string deviceFolder = "/dev");

    std::unique_ptr<I2CBus> open(const std::string& adapter, std::uint8_t address) override;

private:
    // Says once per adapter why its node cannot be opened, and how to fix it.
    void logRefusal(const std::string& path, int error);

    std::string deviceFolder_;
    std::mutex loggedMutex_;
    std::set<std::string> logged_;
};

} // namespace lumaret

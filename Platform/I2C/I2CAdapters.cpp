/*
 * Checks adapter names and keeps the process-wide adapters behind a mutex, creating the i2c-dev
 * implementation on first request or after setShared(nullptr).
 */
#include "Platform/I2C/I2CAdapters.h"

#include "Platform/I2C/LinuxI2CAdapters.h"

#include <algorithm>
#include <mutex>

namespace lumaret {

bool I2CAdapters::isAdapterName(std::string_view name) {
    constexpr std::string_view prefix = "i2c-";
    if (!name.starts_with(prefix))
        return false;
    // For example "i2c-7" passes, while "i2c-", "i2c-7a" and "i2c-../x" fail.
    const std::string_view number = name.substr(prefix.size());
    // Nine digits keep every adapter number the kernel hands out and no more.
    return !number.empty() && number.size() <= 9 &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

namespace {
std::mutex sharedMutex;
std::shared_ptr<I2CAdapters>& installed() {
    static std::shared_ptr<I2CAdapters> adapters;
    return adapters;
}
} // namespace

std::shared_ptr<I2CAdapters> I2CAdapters::shared() {
    std::lock_guard lock(sharedMutex);
    auto& adapters = installed();
    if (!adapters)
        adapters = std::make_shared<LinuxI2CAdapters>();
    // Returns a copy of the pointer, so a caller keeps its adapters alive even after setShared
    // replaces them.
    return adapters;
}

void I2CAdapters::setShared(std::shared_ptr<I2CAdapters> adapters) {
    std::lock_guard lock(sharedMutex);
    installed() = std::move(adapters);
}

} // namespace lumaret

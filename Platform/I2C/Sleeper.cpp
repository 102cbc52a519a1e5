/*
 * Provides the real sleep and keeps the process-wide sleeper behind a mutex, making the system
 * sleeper on first request and after setShared(nullptr).
 */
#include "Platform/I2C/Sleeper.h"

#include <mutex>
#include <thread>

namespace lumaret {

void SystemSleeper::sleepFor(Clock::duration duration) {
    // sleep_for runs on the monotonic clock and resumes after signals.
    if (duration > Clock::duration::zero())
        std::this_thread::sleep_for(duration);
}

namespace {
std::mutex sharedMutex;
std::shared_ptr<Sleeper>& installed() {
    static std::shared_ptr<Sleeper> sleeper;
    return sleeper;
}
} // namespace

std::shared_ptr<Sleeper> Sleeper::shared() {
    std::lock_guard lock(sharedMutex);
    auto& sleeper = installed();
    if (!sleeper)
        sleeper = std::make_shared<SystemSleeper>();
    return sleeper;
}

void Sleeper::setShared(std::shared_ptr<Sleeper> sleeper) {
    std::lock_guard lock(sharedMutex);
    installed() = std::move(sleeper);
}

} // namespace lumaret

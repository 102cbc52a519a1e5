#pragma once

#include "Platform/Dispatch/DispatchQueue.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace lumaret {

// A queue drained by somebody else's event loop (the application's Qt loop).
// Posting calls the wake-up hook whenever the earliest due time moves earlier,
// so the loop can arm one timer; nothing wakes while nothing is queued.
class EventLoopQueue final : public DispatchQueue {
public:
    using Clock = std::chrono::steady_clock;

    void async(std::function<void()> work) override;
    void asyncAfter(double seconds, std::function<void()> work) override;

    // Called from the posting thread; must only schedule a drain, never run one.
    void setWakeup(std::function<void()> wakeup);
    // Runs every item that is due now; returns how many ran.
    std::size_t runDue();
    // Time until the earliest item is due (0 when one is due), nothing when empty.
    std::optional<std::chrono::nanoseconds> timeUntilNext() const;

private:
    void post(Clock::time_point due, std::function<void()> work);

    mutable std::mutex mutex_;
    std::uint64_t sequence_ = 0;
    std::multimap<std::pair<Clock::time_point, std::uint64_t>, std::function<void()>> items_;
    std::function<void()> wakeup_;
};

} // namespace lumaret

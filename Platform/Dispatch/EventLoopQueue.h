#pragma once

#include "Platform/Dispatch/DispatchQueue.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace lumaret {

// A queue drained by somebody else's event loop (the application's Qt loop).
// Posting calls the wake-up hook whenever the earliest due time moves earlier,
// so the loop can arm one timer; nothing wakes while nothing is queued.
// The queue keeps the entries of run items for reuse: posting work whose
// captures fit a std::function's own room (a pointer or two of plain data)
// allocates nothing once the queue has warmed up.
class EventLoopQueue final : public DispatchQueue {
public:
    using Clock = std::chrono::steady_clock;

    EventLoopQueue();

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

    using Items = std::multimap<std::pair<Clock::time_point, std::uint64_t>, std::function<void()>>;
    static constexpr std::size_t spareLimit = 32;

    mutable std::mutex mutex_;
    std::uint64_t sequence_ = 0;
    Items items_;
    std::vector<Items::node_type> spare_;
    // Shared, so that a post copies a pointer and not the hook's captures.
    std::shared_ptr<const std::function<void()>> wakeup_;
};

} // namespace lumaret

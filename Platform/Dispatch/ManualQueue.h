#pragma once

#include "Platform/Dispatch/DispatchQueue.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

namespace lumaret {

// Test double: a queue with a virtual clock. Nothing runs until the test says
// so. Posting from another thread is safe; running happens on the caller.
class ManualQueue final : public DispatchQueue {
public:
    void async(std::function<void()> work) override;
    void asyncAfter(double seconds, std::function<void()> work) override;

    // The virtual time in seconds, starting at 0.
    double now() const override;
    // Runs every item due now, including those they post for now; returns how many ran.
    std::size_t runUntilIdle();
    // Moves the clock forward by `seconds`, running items in due order as their
    // time comes; returns how many ran.
    std::size_t advance(double seconds);
    // Items posted and not yet run (due or delayed).
    std::size_t pendingCount() const;

private:
    bool runOneDue(double until);

    mutable std::mutex mutex_;
    double now_ = 0;
    std::uint64_t sequence_ = 0;
    std::multimap<std::pair<double, std::uint64_t>, std::function<void()>> items_;
};

} // namespace lumaret

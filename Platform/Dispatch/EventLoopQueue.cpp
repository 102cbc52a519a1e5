/*
 * Keeps posted work in a multimap keyed by due time and sequence number under one mutex. The
 * earliest item is therefore begin(), and items with equal due times run in post order. Any thread
 * posts through async or asyncAfter into post(), which calls the wake-up hook outside the lock
 * when the new item becomes the earliest. The owning loop then reads timeUntilNext() to arm its
 * timer and calls runDue() to run the items that are due. runDue keeps extracted map nodes in
 * spare_, and post reuses them.
 */
#include "Platform/Dispatch/EventLoopQueue.h"

#include "Platform/Dispatch/Delay.h"
#include "Platform/Dispatch/RunWorkItem.h"

#include <utility>

namespace lumaret {

EventLoopQueue::EventLoopQueue() {
    // With room reserved up front, pushing up to spareLimit nodes never reallocates the vector.
    spare_.reserve(spareLimit);
}

void EventLoopQueue::async(std::function<void()> work) {
    post(Clock::now(), std::move(work));
}

void EventLoopQueue::asyncAfter(double seconds, std::function<void()> work) {
    post(Clock::now() + delayDuration(seconds), std::move(work));
}

void EventLoopQueue::post(Clock::time_point due, std::function<void()> work) {
    std::shared_ptr<const std::function<void()>> wakeup;
    {
        std::lock_guard lock(mutex_);
        // Computed before the insert: with the head due at t=10, posting for t=5 wakes the loop,
        // while posting for t=12 does not.
        const bool movesEarlier = items_.empty() || due < items_.begin()->first.first;
        const auto key = std::make_pair(due, sequence_++);
        if (spare_.empty()) {
            items_.emplace(key, std::move(work));
        } else {
            // A reused node gets a new key and work and is inserted without allocating a new map
            // node.
            Items::node_type node = std::move(spare_.back());
            spare_.pop_back();
            node.key() = key;
            node.mapped() = std::move(work);
            items_.insert(std::move(node));
        }
        if (movesEarlier)
            wakeup = wakeup_;
    }
    // The hook is copied under the lock and called after it, so a concurrent setWakeup cannot free
    // it mid-call, and the hook itself may post or take the lock.
    if (wakeup && *wakeup)
        (*wakeup)();
}

void EventLoopQueue::setWakeup(std::function<void()> wakeup) {
    std::shared_ptr<const std::function<void()>> previous;
    // The shared_ptr is built before locking, so its allocation stays out of the critical section.
    auto installed =
        wakeup ? std::make_shared<const std::function<void()>>(std::move(wakeup)) : nullptr;
    std::lock_guard lock(mutex_);
    previous = std::exchange(wakeup_, std::move(installed));
    // `previous` is declared first, so it is destroyed after the lock is released.
}

std::size_t EventLoopQueue::runDue() {
    // Items posted while draining wait for the next drain, so a self-posting item
    // cannot keep the event loop here forever.
    const auto now = Clock::now();
    std::size_t count = 0;
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard lock(mutex_);
            if (items_.empty() || items_.begin()->first.first > now)
                break;
            Items::node_type node = items_.extract(items_.begin());
            work = std::move(node.mapped());
            // The node is emptied before it is kept, so a spare node does not hold on to the
            // captures of work that has already run.
            node.mapped() = nullptr;
            if (spare_.size() < spareLimit)
                spare_.push_back(std::move(node));
        }
        // runWorkItem swallows and logs exceptions, so one throwing item does not end the drain.
        runWorkItem("main", work);
        ++count;
    }
    return count;
}

std::optional<std::chrono::nanoseconds> EventLoopQueue::timeUntilNext() const {
    std::lock_guard lock(mutex_);
    if (items_.empty())
        return std::nullopt;
    // A head due 3 ms ago gives a negative difference, which is reported as zero.
    const auto remaining = items_.begin()->first.first - Clock::now();
    if (remaining <= Clock::duration::zero())
        return std::chrono::nanoseconds::zero();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(remaining);
}

} // namespace lumaret

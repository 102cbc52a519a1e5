#include "Platform/Dispatch/ManualQueue.h"

#include "Platform/Dispatch/Delay.h"

namespace lumaret {

void ManualQueue::async(std::function<void()> work) {
    asyncAfter(0, std::move(work));
}

void ManualQueue::asyncAfter(double seconds, std::function<void()> work) {
    std::lock_guard lock(mutex_);
    const double due = now_ + sanitizedDelay(seconds);
    items_.emplace(std::make_pair(due, sequence_++), std::move(work));
}

double ManualQueue::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

std::size_t ManualQueue::pendingCount() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

// Takes the earliest item due no later than `until`, moves the clock to its due
// time and runs it outside the lock, so the item may post to this queue.
bool ManualQueue::runOneDue(double until) {
    std::function<void()> work;
    {
        std::lock_guard lock(mutex_);
        if (items_.empty())
            return false;
        auto first = items_.begin();
        if (first->first.first > until)
            return false;
        if (first->first.first > now_)
            now_ = first->first.first;
        work = std::move(first->second);
        items_.erase(first);
    }
    // A test double: an exception goes to the test that drives the queue.
    if (work)
        work();
    return true;
}

std::size_t ManualQueue::runUntilIdle() {
    std::size_t count = 0;
    while (runOneDue(now()))
        ++count;
    return count;
}

std::size_t ManualQueue::advance(double seconds) {
    const double target = now() + sanitizedDelay(seconds);
    std::size_t count = 0;
    while (runOneDue(target))
        ++count;
    std::lock_guard lock(mutex_);
    if (target > now_)
        now_ = target;
    return count;
}

} // namespace lumaret

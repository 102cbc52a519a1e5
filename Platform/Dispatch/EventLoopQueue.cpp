#include "Platform/Dispatch/EventLoopQueue.h"

#include "Platform/Dispatch/Delay.h"
#include "Platform/Dispatch/RunWorkItem.h"

#include <utility>

namespace lumaret {

void EventLoopQueue::async(std::function<void()> work) {
    post(Clock::now(), std::move(work));
}

void EventLoopQueue::asyncAfter(double seconds, std::function<void()> work) {
    post(Clock::now() + delayDuration(seconds), std::move(work));
}

void EventLoopQueue::post(Clock::time_point due, std::function<void()> work) {
    std::function<void()> wakeup;
    {
        std::lock_guard lock(mutex_);
        const bool movesEarlier = items_.empty() || due < items_.begin()->first.first;
        items_.emplace(std::make_pair(due, sequence_++), std::move(work));
        if (movesEarlier)
            wakeup = wakeup_;
    }
    if (wakeup)
        wakeup();
}

void EventLoopQueue::setWakeup(std::function<void()> wakeup) {
    std::function<void()> previous;
    std::lock_guard lock(mutex_);
    previous = std::exchange(wakeup_, std::move(wakeup));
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
            work = std::move(items_.begin()->second);
            items_.erase(items_.begin());
        }
        runWorkItem("main", work);
        ++count;
    }
    return count;
}

std::optional<std::chrono::nanoseconds> EventLoopQueue::timeUntilNext() const {
    std::lock_guard lock(mutex_);
    if (items_.empty())
        return std::nullopt;
    const auto remaining = items_.begin()->first.first - Clock::now();
    if (remaining <= Clock::duration::zero())
        return std::chrono::nanoseconds::zero();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(remaining);
}

} // namespace lumaret

#pragma once

#include "Platform/I2C/Sleeper.h"

#include <functional>
#include <mutex>
#include <vector>

namespace lumaret {

// Test double: virtual time. A sleep moves the clock at once and is recorded;
// `onSleep` lets a test run what else happens during that time (the main queue
// of a simulation, for one).
class FakeSleeper final : public Sleeper {
public:
    Clock::time_point now() const override {
        std::lock_guard lock(mutex_);
        return now_;
    }

    void sleepFor(Clock::duration duration) override {
        std::function<void(Clock::duration)> hook;
        {
            std::lock_guard lock(mutex_);
            if (duration > Clock::duration::zero())
                now_ += duration;
            sleeps_.push_back(duration);
            hook = onSleep_;
        }
        if (hook)
            hook(duration);
    }

    // Moves the clock without recording a sleep (time that passes elsewhere).
    void advance(Clock::duration duration) {
        std::lock_guard lock(mutex_);
        now_ += duration;
    }

    std::vector<Clock::duration> sleeps() const {
        std::lock_guard lock(mutex_);
        return sleeps_;
    }
    void clearSleeps() {
        std::lock_guard lock(mutex_);
        sleeps_.clear();
    }
    void setOnSleep(std::function<void(Clock::duration)> hook) {
        std::lock_guard lock(mutex_);
        onSleep_ = std::move(hook);
    }

private:
    mutable std::mutex mutex_;
    // Well away from the epoch, so that "long ago" has room below it.
    Clock::time_point now_ = Clock::time_point{} + std::chrono::hours(1);
    std::vector<Clock::duration> sleeps_;
    std::function<void(Clock::duration)> onSleep_;
};

} // namespace lumaret

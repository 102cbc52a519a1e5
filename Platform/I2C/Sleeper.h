#pragma once

#include <chrono>
#include <memory>

namespace lumaret {

// The clock and the pauses of blocking device exchanges (DDC/CI), so that a
// test can run them on virtual time.
class Sleeper {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~Sleeper() = default;
    virtual Clock::time_point now() const = 0;
    virtual void sleepFor(Clock::duration duration) = 0;

    // The process's sleeper: the real clock unless a test installed a double.
    static std::shared_ptr<Sleeper> shared();
    // nullptr restores the real clock.
    static void setShared(std::shared_ptr<Sleeper> sleeper);
};

// The monotonic clock and a real sleep of the calling thread.
class SystemSleeper final : public Sleeper {
public:
    Clock::time_point now() const override { return Clock::now(); }
    void sleepFor(Clock::duration duration) override;
};

} // namespace lumaret

#pragma once

#include <functional>
#include <memory>

namespace lumaret {

// A queue of work items run one at a time, in order of their due time (items
// due at the same time run in the order they were posted).
class DispatchQueue {
public:
    virtual ~DispatchQueue() = default;

    // Runs `work` as soon as possible on the queue. Safe from any thread.
    virtual void async(std::function<void()> work) = 0;
    // Runs `work` on the queue after `seconds` (monotonic clock); negative or
    // non-finite delays count as 0. Safe from any thread.
    virtual void asyncAfter(double seconds, std::function<void()> work) = 0;
    // The clock delays count on, in seconds (monotonic; only differences mean
    // anything). Those that time work by it read it here, so that a test's
    // manual queue moves their time too.
    virtual double now() const;

    // The main queue: the application drives it from its event loop, tests
    // install a ManualQueue. Until one is installed, an EventLoopQueue that
    // nobody drains.
    static DispatchQueue& main();
    static std::shared_ptr<DispatchQueue> mainShared();
    // Installs the main queue; nullptr restores the default.
    static void setMain(std::shared_ptr<DispatchQueue> queue);
};

} // namespace lumaret

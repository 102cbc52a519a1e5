#pragma once

#include "Platform/Dispatch/DispatchQueue.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace lumaret {

// A serial queue with a thread of its own, named after the queue (cut to the 15
// characters Linux allows). Destruction runs what is already due, drops delayed
// work and joins the thread.
class SerialQueue final : public DispatchQueue {
public:
    explicit SerialQueue(std::string name);
    ~SerialQueue() override;
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(std::function<void()> work) override;
    void asyncAfter(double seconds, std::function<void()> work) override;

    const std::string& name() const { return name_; }
    // The name the thread actually carries.
    const std::string& threadName() const { return threadName_; }
    // True when called from this queue's thread.
    bool isCurrent() const;

private:
    using Clock = std::chrono::steady_clock;
    void run();

    std::string name_;
    std::string threadName_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<std::pair<Clock::time_point, std::uint64_t>, std::function<void()>> items_;
    std::uint64_t sequence_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace lumaret

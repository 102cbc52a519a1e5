#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/eventfd.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace lumaret {

// A worker thread that waits on its own descriptors beside stopDescriptor(),
// which turns readable when it is asked to stop; stop() then waits for the
// thread to end. Owners call stop() first thing in their destructor, while
// everything the thread reads is still there.
class StoppableThread {
public:
    StoppableThread() : stopFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~StoppableThread() {
        stop();
        if (stopFd_ >= 0)
            ::close(stopFd_);
    }
    StoppableThread(const StoppableThread&) = delete;
    StoppableThread& operator=(const StoppableThread&) = delete;

    // Runs `body` on the thread; why it could not, else empty.
    std::string start(std::function<void()> body) {
        if (stopFd_ < 0)
            return "no event descriptor";
        try {
            thread_ = std::thread(std::move(body));
        } catch (const std::system_error&) {
            return "no thread";
        }
        return {};
    }

    int stopDescriptor() const { return stopFd_; }
    // Asked to stop: a thread that works through a backlog looks between items.
    bool stopRequested() const { return stopping_.load(); }

    void stop() {
        stopping_.store(true);
        if (stopFd_ >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t n = ::write(stopFd_, &one, sizeof one);
        }
        if (thread_.joinable())
            thread_.join();
    }

private:
    int stopFd_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace lumaret

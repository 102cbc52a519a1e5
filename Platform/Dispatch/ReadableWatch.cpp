/*
 * The default ReadableWatch is a thread of its own that polls the watched descriptor together with
 * an eventfd. When the descriptor becomes readable, the thread disarms itself and posts the
 * callback to DispatchQueue::main(). WatchState is shared by the watch, the thread and any queued
 * callback, and holds the callback, the eventfd and two atomic flags. The queued callback re-arms
 * the watch and writes the eventfd so the thread polls the descriptor again. Destroying the watch
 * sets cancelled, wakes the thread and joins it. create() uses an installed factory in preference
 * to this thread.
 */
#include "Platform/Dispatch/ReadableWatch.h"

#include "Platform/Dispatch/DispatchQueue.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <thread>

namespace lumaret {

namespace {

// What the poll thread and the callbacks it queued share; it outlives the
// watch when a queued callback is still waiting on the main queue.
struct WatchState {
    explicit WatchState(ReadableWatch::Callback callback) : onReadable(std::move(callback)) {
        // Non-blocking, so clearWake returns instead of blocking when the counter is already zero;
        // a failure leaves -1, which create() checks.
        wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    }
    ~WatchState() {
        if (wakeFd >= 0)
            ::close(wakeFd);
    }
    WatchState(const WatchState&) = delete;
    WatchState& operator=(const WatchState&) = delete;

    // Adding 1 to the counter makes wakeFd readable, so a blocked poll returns.
    void wake() const {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wakeFd, &one, sizeof one);
    }
    // Reading resets the counter to zero, so the next poll blocks again.
    void clearWake() const {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto read = ::read(wakeFd, &count, sizeof count);
    }

    const ReadableWatch::Callback onReadable;
    int wakeFd = -1;
    // True while the thread should poll the descriptor; false from posting a callback until that
    // callback has run.
    std::atomic<bool> armed{true};
    std::atomic<bool> cancelled{false};
};

class PollThreadWatch final : public ReadableWatch {
public:
    // state_ is declared before thread_, so it is set before the lambda copies it; the thread
    // holds its own reference to the state.
    PollThreadWatch(int fd, std::shared_ptr<WatchState> state)
        : state_(std::move(state)), thread_([fd, state = state_] { run(fd, state); }) {}

    ~PollThreadWatch() override {
        // cancelled is set before the wake, so the thread sees it once poll returns; join waits
        // for the thread to leave run().
        state_->cancelled = true;
        state_->wake();
        thread_.join();
    }

private:
    static void run(int fd, const std::shared_ptr<WatchState>& state) {
        pthread_setname_np(pthread_self(), "lumaret-watch");
        while (!state->cancelled) {
            // While a callback is queued, the descriptor is still readable: only
            // the wake-up counts until the callback has drained it.
            const bool armed = state->armed;
            // poll ignores a negative descriptor, so while disarmed only the eventfd can end the
            // wait.
            pollfd fds[2] = {{state->wakeFd, POLLIN, 0}, {armed ? fd : -1, POLLIN, 0}};
            // Waits with no timeout; EINTR retries, and any other error ends the thread, after
            // which no further callback is posted.
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (fds[0].revents != 0)
                state->clearWake();
            if (state->cancelled)
                return;
            if (armed && fds[1].revents != 0) {
                state->armed = false;
                DispatchQueue::main().async([state] {
                    // The watch may have been destroyed while this was queued; otherwise the
                    // callback re-arms and wakes the thread to look at the descriptor again.
                    if (state->cancelled)
                        return;
                    state->onReadable();
                    state->armed = true;
                    state->wake();
                });
            }
        }
    }

    std::shared_ptr<WatchState> state_;
    std::thread thread_;
};

std::mutex factoryMutex;
ReadableWatch::Factory& installedFactory() {
    static ReadableWatch::Factory factory;
    return factory;
}

} // namespace

std::unique_ptr<ReadableWatch> ReadableWatch::create(int fd, Callback onReadable) {
    // The factory is copied under the lock and called outside it, so a factory may itself call
    // create or setFactory without deadlock.
    Factory factory;
    {
        std::lock_guard lock(factoryMutex);
        factory = installedFactory();
    }
    if (factory)
        return factory(fd, std::move(onReadable));
    // Only the poll thread refuses a negative descriptor; an installed factory receives it as is.
    if (fd < 0)
        return nullptr;
    auto state = std::make_shared<WatchState>(std::move(onReadable));
    if (state->wakeFd < 0)
        return nullptr;
    return std::make_unique<PollThreadWatch>(fd, std::move(state));
}

void ReadableWatch::setFactory(Factory factory) {
    std::lock_guard lock(factoryMutex);
    installedFactory() = std::move(factory);
}

} // namespace lumaret

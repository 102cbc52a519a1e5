#pragma once

#include "Kit/Log.h"
#include "Platform/Dispatch/DispatchQueue.h"

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace lumaret {

// A one-slot mailbox in front of a worker on a queue the caller chooses. A value
// submitted while an earlier one still waits replaces it, so the worker never
// works through a backlog and always ends with the newest value. Only one drain
// exists at a time, so `perform` never runs twice at once, even on a concurrent
// queue.
//
// The queue must outlive every drain posted to it. A scheduled drain holds the
// mailbox, so the mailbox lives until that drain ends.
template <class T> class LatestWins final : public std::enable_shared_from_this<LatestWins<T>> {
public:
    using Perform = std::function<void(T)>;

    static std::shared_ptr<LatestWins> make(DispatchQueue& queue, Perform perform) {
        return std::shared_ptr<LatestWins>(new LatestWins(queue, std::move(perform)));
    }

    LatestWins(const LatestWins&) = delete;
    LatestWins& operator=(const LatestWins&) = delete;

    // Returns at once; safe from any thread.
    void submit(T value) {
        bool startDrain = false;
        {
            std::lock_guard guard(lock_);
            pending_ = std::move(value);
            if (!busy_) {
                busy_ = true;
                startDrain = true;
            }
        }
        if (startDrain)
            queue_.async([self = this->shared_from_this()] { self->drain(); });
    }

private:
    LatestWins(DispatchQueue& queue, Perform perform)
        : queue_(queue), perform_(std::move(perform)) {}

    void drain() {
        for (;;) {
            std::optional<T> value;
            {
                std::lock_guard guard(lock_);
                if (!pending_) {
                    busy_ = false;
                    return;
                }
                value = std::exchange(pending_, std::nullopt);
            }
            // A throwing worker must not leave the mailbox busy with no drain,
            // which would silently swallow every later value.
            try {
                perform_(std::move(*value));
            } catch (const std::exception& error) {
                Log::app().error("Latest-wins work failed: %s", error.what());
            } catch (...) {
                Log::app().error("Latest-wins work failed with an unknown error");
            }
        }
    }

    std::mutex lock_;
    DispatchQueue& queue_;
    const Perform perform_;
    std::optional<T> pending_; // guarded by lock_
    bool busy_ = false;        // guarded by lock_; true while a drain is scheduled or running
};

} // namespace lumaret

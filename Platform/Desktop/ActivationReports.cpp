/*
 * Records the last reported front application and a list of watchers, each a handler paired with a
 * shared alive flag. report stores the id and posts it to every watcher through the main queue.
 * Destroying the ReportsWatch that watch returns clears the flag, so calls already queued for that
 * watcher are dropped. finishStart and waitUntilStarted coordinate through a condition variable on
 * state_.
 */
#include "Platform/Desktop/ActivationReports.h"

#include "Platform/Dispatch/DispatchQueue.h"

#include <chrono>

namespace lumaret {

namespace {

class ReportsWatch final : public ActiveApplication::Watch {
public:
    explicit ReportsWatch(std::shared_ptr<std::atomic<bool>> alive) : alive_(std::move(alive)) {}
    ~ReportsWatch() override { alive_->store(false); }

private:
    std::shared_ptr<std::atomic<bool>> alive_;
};

} // namespace

std::optional<std::string> ActivationReports::front() const {
    std::lock_guard lock(mutex_);
    return front_;
}

std::unique_ptr<ActiveApplication::Watch>
ActivationReports::watch(ActiveApplication::Handler onActivate) {
    const Watcher watcher{std::make_shared<std::atomic<bool>>(true), std::move(onActivate)};
    // The outer optional is empty when nothing has been reported yet; an empty inner value means
    // the report said no application is in front.
    std::optional<std::optional<std::string>> reported;
    {
        std::lock_guard lock(mutex_);
        // Ended watchers are pruned only here, when a new watcher is added.
        std::erase_if(watchers_, [](const Watcher& w) { return !w.alive->load(); });
        watchers_.push_back(watcher);
        if (reported_)
            reported = front_;
    }
    if (reported)
        post(watcher, *reported);
    return std::make_unique<ReportsWatch>(watcher.alive);
}

void ActivationReports::report(const std::optional<std::string>& id) {
    std::vector<Watcher> watchers;
    {
        std::lock_guard lock(mutex_);
        // A repeat of the same id is dropped. Checking reported_ lets a first report of nothing
        // through, even though front_ already starts as nothing.
        if (reported_ && front_ == id)
            return;
        front_ = id;
        reported_ = true;
        watchers = watchers_;
    }
    // Posted outside the lock: the queue has one of its own.
    for (const Watcher& watcher : watchers)
        post(watcher, id);
}

void ActivationReports::finishStart(bool reporting) {
    {
        std::lock_guard lock(mutex_);
        state_ = reporting ? State::reporting : State::unavailable;
    }
    started_.notify_all();
}

bool ActivationReports::waitUntilStarted(double seconds) {
    std::unique_lock lock(mutex_);
    started_.wait_for(lock, std::chrono::duration<double>(seconds),
                      [this] { return state_ != State::starting; });
    // After a timeout, state_ can still be starting, which gives false.
    return state_ == State::reporting;
}

void ActivationReports::post(const Watcher& watcher, std::optional<std::string> id) {
    DispatchQueue::mainShared()->async(
        [alive = watcher.alive, handler = watcher.handler, id = std::move(id)] {
            // The flag is checked when the call runs on the main queue, so a watch ended after
            // posting never sees the call.
            if (alive->load())
                handler(id);
        });
}

} // namespace lumaret

#pragma once

#include "Platform/Desktop/ActiveApplication.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lumaret {

// What a route that learns of activations on a thread of its own has told:
// the application in front, handed to each watcher through the main queue,
// and whether the route started. Thread-safe.
class ActivationReports {
public:
    std::optional<std::string> front() const;
    // A watcher that begins after a report hears of it as its first activation.
    std::unique_ptr<ActiveApplication::Watch> watch(ActiveApplication::Handler onActivate);

    // `id` is in front now; the watchers hear of it when it changed.
    void report(const std::optional<std::string>& id);

    // The route started (or not).
    void finishStart(bool reporting);
    // Waits (up to `seconds`) until finishStart; true when the route reports.
    bool waitUntilStarted(double seconds);

private:
    enum class State { starting, reporting, unavailable };
    struct Watcher {
        std::shared_ptr<std::atomic<bool>> alive;
        ActiveApplication::Handler handler;
    };
    static void post(const Watcher& watcher, std::optional<std::string> id);

    mutable std::mutex mutex_;
    std::condition_variable started_;
    State state_ = State::starting;
    bool reported_ = false;
    std::optional<std::string> front_;
    std::vector<Watcher> watchers_;
};

} // namespace lumaret

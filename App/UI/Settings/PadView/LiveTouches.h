#pragma once

#include "Kit/Published.h"
#include "Kit/Touch/TrackpadMonitor.h"

#include <QPointF>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace lumaret {

// The hand-off box between the multitouch callback thread and the main thread:
// the newest points and whether a hop to the main thread is on its way. The
// lock is held only for the field accesses below, never across other code.
class PendingPoints final {
public:
    PendingPoints();

    // Callback thread: keeps `points` (reusing the box's storage, so a frame no
    // larger than an earlier one allocates nothing). True when no hop was on its
    // way: the caller then queues one.
    bool put(std::span<const QPointF> points);
    // Main thread: ends the hop, remembering when it ran, and copies the points out.
    std::vector<QPointF> take(double now);
    // When the last hop took the points; minus infinity before the first.
    double lastTake() const;

private:
    mutable std::mutex lock_;
    std::vector<QPointF> points_;
    bool scheduled_ = false;
    double lastTake_;
};

// The frame observers of the trackpad monitor, as the feed uses them; tests
// hand in their own.
struct FrameObservers {
    std::function<int(TrackpadMonitor::FrameHandler)> add;
    std::function<void(int)> remove;

    // TrackpadMonitor::shared().
    static FrameObservers monitor();
};

// The fingers resting on the pads while the panel is open, as pad fractions:
// x from the left edge, y from the back edge (the flip of Touch::y). The frame
// observer runs on the callback thread and only fills the box; at most one
// main-queue hop is outstanding, and hops are spaced at least one screen
// refresh apart, so the picture repaints at most once per refresh however fast
// the pads report. A hop that arrives while the feed is stopped is dropped.
class LiveTouches final {
public:
    using Points = std::vector<QPointF>;
    // Seconds on a monotonic clock, read on either thread.
    using Clock = std::function<double()>;

    static constexpr double defaultRefreshRate = 60;

    // The process's feed, on the shared trackpad monitor and the steady clock.
    static LiveTouches& shared();

    LiveTouches(FrameObservers observers, Clock clock);
    ~LiveTouches();
    LiveTouches(const LiveTouches&) = delete;
    LiveTouches& operator=(const LiveTouches&) = delete;

    // Main thread. Registers the frame observer unless it runs already.
    void start();
    // Main thread. Removes the observer if any and publishes an empty list.
    void stop();

    const Points& points() const { return points_.value(); }
    // Every publish, also of a list equal to the previous one.
    Subscription subscribe(std::function<void(const Points&)> callback) {
        return points_.subscribe(std::move(callback));
    }
    std::optional<int> token() const { return token_; }

    // Hops per second at most; the rate of the primary screen when not set.
    void setRefreshRate(double hertz);
    double refreshRate() const;

    // The frame observer's body, what start() registers; public for benchmarks.
    void observe(const TouchFrame& frame);

private:
    struct Shared;
    static void observe(const std::shared_ptr<Shared>& shared, const TouchFrame& frame);
    void publish(Points points);

    FrameObservers observers_;
    std::shared_ptr<Shared> shared_;
    Published<Points> points_;
    std::optional<int> token_;
    std::optional<double> refreshRate_;
};

} // namespace lumaret

#include "App/UI/Settings/PadView/LiveTouches.h"

#include "Platform/Dispatch/DispatchQueue.h"

#include <QGuiApplication>
#include <QScreen>

#include <chrono>
#include <cmath>
#include <limits>

namespace lumaret {

namespace {

// Room for every finger of two hands: the box and the per-thread scratch list
// start this large, so ordinary frames never allocate.
constexpr std::size_t reservedPoints = 16;

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double primaryScreenRefreshRate() {
    if (qGuiApp == nullptr)
        return LiveTouches::defaultRefreshRate;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double rate = screen != nullptr ? screen->refreshRate() : 0;
    return std::isfinite(rate) && rate >= 1 ? rate : LiveTouches::defaultRefreshRate;
}

} // namespace

PendingPoints::PendingPoints() : lastTake_(-std::numeric_limits<double>::infinity()) {
    points_.reserve(reservedPoints);
}

bool PendingPoints::put(std::span<const QPointF> points) {
    std::lock_guard lock(lock_);
    points_.assign(points.begin(), points.end());
    const bool wasScheduled = scheduled_;
    scheduled_ = true;
    return !wasScheduled;
}

std::vector<QPointF> PendingPoints::take(double now) {
    std::lock_guard lock(lock_);
    scheduled_ = false;
    lastTake_ = now;
    return points_;
}

double PendingPoints::lastTake() const {
    std::lock_guard lock(lock_);
    return lastTake_;
}

FrameObservers FrameObservers::monitor() {
    return {
        [](TrackpadMonitor::FrameHandler handler) {
            return TrackpadMonitor::shared().addFrameObserver(std::move(handler));
        },
        [](int token) { TrackpadMonitor::shared().removeFrameObserver(token); },
    };
}

// What the observer and the hops share with the feed. The observer holds this,
// never the feed itself; `owner` is cleared when the feed goes away.
struct LiveTouches::Shared {
    PendingPoints pending;
    Clock clock;
    std::atomic<double> hopInterval{1 / defaultRefreshRate};
    // Main thread only.
    LiveTouches* owner = nullptr;
};

LiveTouches& LiveTouches::shared() {
    static LiveTouches* const feed = new LiveTouches(FrameObservers::monitor(), steadySeconds);
    return *feed;
}

LiveTouches::LiveTouches(FrameObservers observers, Clock clock)
    : observers_(std::move(observers)), shared_(std::make_shared<Shared>()) {
    shared_->clock = std::move(clock);
    shared_->owner = this;
}

LiveTouches::~LiveTouches() {
    stop();
    shared_->owner = nullptr;
}

void LiveTouches::start() {
    if (token_)
        return;
    shared_->hopInterval.store(1 / refreshRate(), std::memory_order_relaxed);
    token_ = observers_.add([shared = shared_](const TouchFrame& frame) { observe(shared, frame); });
}

void LiveTouches::stop() {
    if (const std::optional<int> token = std::exchange(token_, std::nullopt))
        observers_.remove(*token);
    publish({});
}

void LiveTouches::setRefreshRate(double hertz) {
    if (std::isfinite(hertz) && hertz >= 1) {
        refreshRate_ = hertz;
        shared_->hopInterval.store(1 / hertz, std::memory_order_relaxed);
    }
}

double LiveTouches::refreshRate() const {
    return refreshRate_ ? *refreshRate_ : primaryScreenRefreshRate();
}

void LiveTouches::observe(const TouchFrame& frame) {
    observe(shared_, frame);
}

void LiveTouches::observe(const std::shared_ptr<Shared>& shared, const TouchFrame& frame) {
    // One list per callback thread, kept across frames: no allocation per frame.
    thread_local std::vector<QPointF> scratch = [] {
        std::vector<QPointF> list;
        list.reserve(reservedPoints);
        return list;
    }();
    scratch.clear();
    for (const Touch& touch : frame.touches)
        if (touch.isDown())
            scratch.emplace_back(touch.x, 1 - touch.y);

    if (!shared->pending.put(scratch))
        return; // the hop on its way takes these newer points

    // The hop runs no sooner than one refresh after the previous one. Nobody
    // else takes from the box until this hop is queued, so lastTake() is stable.
    const double due = shared->pending.lastTake() + shared->hopInterval.load(std::memory_order_relaxed);
    const double delay = due - shared->clock();
    auto hop = [shared] {
        Points points = shared->pending.take(shared->clock());
        // A hop of a frame that raced stop() leaves the stopped feed empty.
        if (shared->owner != nullptr && shared->owner->token_)
            shared->owner->publish(std::move(points));
    };
    if (delay > 0)
        DispatchQueue::main().asyncAfter(delay, std::move(hop));
    else
        DispatchQueue::main().async(std::move(hop));
}

void LiveTouches::publish(Points points) {
    points_.set(std::move(points));
}

} // namespace lumaret

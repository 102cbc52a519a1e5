/*
 * Runs a pointer tap on its own thread that drops a gated corner-tap click and, during a pointer
 * hold, the hold's moves and drags. install() creates the port through the pointer system and
 * starts the thread; uninstall() tears both down. The tap calls interest() to learn what to listen
 * to and eventTapCallback() for each event. The port, the run-loop port, the click gate and its
 * end time are shared across threads under lock_, while the freeze is queried outside it. The
 * freeze's observer and the gate setters call portInterestChanged() so that the port asks for
 * interest again.
 */
#include "App/System/EventTap.h"

#include "Kit/Log.h"
#include "Platform/Pointer/PointerSystem.h"

#include <pthread.h>

#include <utility>

namespace lumaret {

namespace {

// The gate's end while closed: no clock value is below it, so the gate never reads as open.
constexpr double closedGate = -std::numeric_limits<double>::infinity();
// An askAgainAfter of infinity means no timed re-query; the port asks again only when told that
// interest changed.
constexpr double never = std::numeric_limits<double>::infinity();

} // namespace

EventTap::EventTap(PointerFreeze& freeze, std::function<double()> now)
    : freeze_(freeze), now_(now ? std::move(now) : std::function<double()>(&ClickGate::uptime)) {
    // A hold starting or ending changes what the tap must hear, so the port is told to ask again.
    freeze_.setObserver([this] { portInterestChanged(); });
}

EventTap::~EventTap() {
    // Cleared first so that ending the hold inside uninstall() does not call back into an object
    // that is going away.
    freeze_.setObserver(nullptr);
    uninstall();
}

EventTap& EventTap::shared() {
    // Left alive to the end of the process, like the tap's thread.
    static EventTap* const tap = new EventTap();
    return *tap;
}

bool EventTap::install() {
    {
        std::lock_guard lock(lock_);
        if (port_ && port_->isValid())
            return true;
    }
    // A port that is no longer valid is torn down, and its thread collected, before a new one is
    // made.
    uninstall();

    const auto pointer = PointerSystem::sharedPointer();
    auto port = pointer->createTap(
        PointerTapHandlers{.callback =
                               [this](PointerEventType type, std::optional<PointerPoint> where) {
                                   return eventTapCallback(*this, type, where);
                               },
                           .interest =
                               [this] {
                                   return interest();
                               }});
    if (!port) {
        // A session that allows no tap is a fact to note, not a fault.
        const TapUnavailable why = pointer->whyNoTap();
        if (why.fault)
            Log::app().error("pointer watch not started: %{public}s", why.reason);
        else
            Log::app().info("no pointer watch: %{public}s", why.reason);
        return false;
    }
    {
        std::lock_guard lock(lock_);
        // Stored before the thread starts, so that runLoop() can tell whether its port is still
        // the current one.
        port_ = port;
    }
    thread_ = std::thread([this, port] {
        pthread_setname_np(pthread_self(), threadName);
        runLoop(port);
    });
    Log::app().info("pointer watch started");
    return true;
}

void EventTap::runLoop(std::shared_ptr<PointerTap> port) {
    {
        std::lock_guard lock(lock_);
        // Removed (or replaced) before this thread got going.
        if (port_ != port)
            return;
        // Recorded under the same lock as the check, so a concurrent uninstall() either finds this
        // loop to stop or has already cleared port_.
        runLoop_ = port;
    }
    port->setEnabled(true);
    port->run();
}

void EventTap::uninstall() {
    std::shared_ptr<PointerTap> port;
    std::shared_ptr<PointerTap> loop;
    {
        std::lock_guard lock(lock_);
        // Both ports are taken out under the lock and acted on after it is released. The tap
        // thread's callbacks take the same lock, so stopping and joining while holding it could
        // wait on a thread that is itself waiting for the lock.
        port = std::exchange(port_, nullptr);
        loop = std::exchange(runLoop_, nullptr);
        gate_.cancel();
        gateUntil_ = closedGate;
    }
    if (!port && !loop) {
        // A thread whose port went stale ends by itself; collect it.
        if (thread_.joinable())
            thread_.join();
        return;
    }
    if (port) {
        port->setEnabled(false);
        port->invalidate();
    }
    if (loop)
        loop->stop();
    if (thread_.joinable()) {
        // When uninstall() runs on the tap thread itself, joining would throw, so the thread is
        // detached instead.
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();
        else
            thread_.join();
    }
    // Without a tap the pointer cannot be pinned, so any hold is ended; this is done outside
    // lock_, which keeps the two locks apart.
    freeze_.end();
    Log::app().info("pointer watch stopped");
}

bool EventTap::isInstalled() const {
    std::lock_guard lock(lock_);
    return port_ && port_->isValid();
}

void EventTap::suppressClicks(double until) {
    {
        std::lock_guard lock(lock_);
        gate_.suppress(until);
        gateUntil_ = until;
    }
    portInterestChanged();
}

void EventTap::cancelClickGate() {
    {
        std::lock_guard lock(lock_);
        gate_.cancel();
        gateUntil_ = closedGate;
    }
    portInterestChanged();
}

void EventTap::portInterestChanged() const {
    std::shared_ptr<PointerTap> port;
    {
        std::lock_guard lock(lock_);
        port = port_;
    }
    if (port)
        port->interestChanged();
}

TapInterest EventTap::interest() const {
    // A hold wins over the gate: everything is intercepted and the pointer is confined. There is
    // no timed re-query, because the freeze's observer reports when the hold ends.
    if (const auto anchor = freeze_.anchor())
        return {.intercept = true, .askAgainAfter = never, .confineTo = anchor};
    bool swallowing = false;
    double until = closedGate;
    {
        std::lock_guard lock(lock_);
        swallowing = gate_.swallowing();
        until = gateUntil_;
    }
    // The click being swallowed ends with its mouse-up, which the tap must hear.
    if (swallowing)
        return {.intercept = true, .askAgainAfter = never};
    const double now = now_();
    // While the window is open, the port asks again when it closes: with the gate ending at 105 s
    // and now at 100 s, askAgainAfter is 5 s. Otherwise the default interest is returned.
    if (now < until)
        return {.intercept = true, .askAgainAfter = until - now};
    return {};
}

bool EventTap::shouldDrop(PointerEventType type, std::optional<PointerPoint> where) {
    switch (type) {
    // Left mouse-downs and mouse-ups go to the gate with the current time, and the gate decides
    // and advances its state under lock_.
    case PointerEventType::leftMouseDown: {
        std::lock_guard lock(lock_);
        return gate_.shouldDrop(ClickGate::Event::down, now_());
    }
    case PointerEventType::leftMouseUp: {
        std::lock_guard lock(lock_);
        return gate_.shouldDrop(ClickGate::Event::up, now_());
    }
    case PointerEventType::mouseMoved:
    case PointerEventType::leftMouseDragged:
    case PointerEventType::rightMouseDragged:
    case PointerEventType::otherMouseDragged: {
        if (!freeze_.anchor()) {
            // Without a hold, only a left drag can belong to a click being swallowed, so only it
            // is asked of the gate; other moves always pass.
            if (type != PointerEventType::leftMouseDragged)
                return false;
            std::lock_guard lock(lock_);
            return gate_.shouldDrop(ClickGate::Event::dragged, now_());
        }
        // The hold may have ended in between: then there is nothing to pin
        // to, but the move was one of the hold's and still goes. A pointer
        // already on its anchor is left alone: a warp there would only come
        // back as another move.
        freeze_.pinFrom(where);
        return true;
    }
    case PointerEventType::tapDisabledByTimeout:
    case PointerEventType::tapDisabledByUserInput: {
        std::shared_ptr<PointerTap> port;
        {
            std::lock_guard lock(lock_);
            port = port_;
        }
        // The tap was turned off by timeout or by user input, so it is enabled again; the notice
        // itself passes.
        if (port)
            port->setEnabled(true);
        return false;
    }
    default:
        return false;
    }
}

bool eventTapCallback(EventTap& tap, PointerEventType type, std::optional<PointerPoint> where) {
    return tap.shouldDrop(type, where);
}

} // namespace lumaret

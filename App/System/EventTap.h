#pragma once

#include "App/System/PointerFreeze.h"
#include "Kit/Gesture/ClickGate.h"
#include "Platform/Pointer/PointerTap.h"

#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace lumaret {

// The session's event tap: on a thread of its own it drops the click that a
// corner tap produces (the click gate, opened and closed by the edge controller)
// and, while a slide holds the pointer, drops the pointer's moves and drags and
// pins the cursor back to its anchor.
//
// install() and uninstall() belong to the main thread; the gate is set from the
// touch thread; shouldDrop() runs on the tap's thread. The tap's lock and the
// pointer freeze's lock are never held together.
class EventTap {
public:
    // The tap thread's name: Linux keeps 15 characters of a thread's name.
    static constexpr const char* threadName = "com.lumaret.tap";

    // `now` is the gate's clock in seconds (the monotonic uptime by default).
    explicit EventTap(PointerFreeze& freeze = PointerFreeze::shared(),
                      std::function<double()> now = nullptr);
    ~EventTap();
    EventTap(const EventTap&) = delete;
    EventTap& operator=(const EventTap&) = delete;

    static EventTap& shared();

    // Installs the tap; true when one works (also when it was already there).
    bool install();
    // Removes the tap, closes the gate and ends a hold; nothing when none is installed.
    void uninstall();
    // Whether an event of this type is dropped; `where` is the pointer's
    // position that the event reports, if any. On the tap's thread.
    bool shouldDrop(PointerEventType type, std::optional<PointerPoint> where = std::nullopt);

    // Whether a working tap is installed (a pointer hold needs one).
    bool isInstalled() const;
    // Swallows a click whose mouse-down comes before `until` (the gate's
    // clock); replaces any earlier window.
    void suppressClicks(double until);
    // Closes the window at once; a click already being swallowed stays so to its end.
    void cancelClickGate();

    // What the tap must hear right now: everything while a hold is active or
    // a click is being swallowed, and while the gate is open until it closes.
    // A hold also asks the tap to keep the pointer on its anchor.
    TapInterest interest() const;

private:
    void runLoop(std::shared_ptr<PointerTap> port);
    void portInterestChanged() const;

    PointerFreeze& freeze_;
    const std::function<double()> now_;

    // Guards the fields below.
    mutable std::mutex lock_;
    std::shared_ptr<PointerTap> port_;
    // The port whose loop runs on the tap thread, so that it can be stopped.
    std::shared_ptr<PointerTap> runLoop_;
    ClickGate gate_;
    // The gate's end, kept to know how long to listen.
    double gateUntil_ = -std::numeric_limits<double>::infinity();

    // Main thread only.
    std::thread thread_;
};

// The tap's callback: true when `type` is to be dropped.
bool eventTapCallback(EventTap& tap, PointerEventType type,
                      std::optional<PointerPoint> where = std::nullopt);

} // namespace lumaret

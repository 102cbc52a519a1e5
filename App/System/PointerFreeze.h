#pragma once

#include "Platform/Pointer/PointerEvents.h"

#include <functional>
#include <mutex>
#include <optional>

namespace lumaret {

// The point the cursor is pinned to while a slide holds the pointer. A hold is
// started on the touch thread and may be ended from any thread; the cursor is
// hidden and shown again on the main thread.
class PointerFreeze {
public:
    PointerFreeze() = default;
    PointerFreeze(const PointerFreeze&) = delete;
    PointerFreeze& operator=(const PointerFreeze&) = delete;

    static PointerFreeze& shared();

    // Starts a hold at `point`: pins the cursor there at once and hides it.
    void begin(PointerPoint point);
    // Ends the hold and shows the cursor again; nothing when no hold is active.
    void end();
    // The pinned point; nothing while no hold is active.
    std::optional<PointerPoint> anchor() const;

    // Called (outside the lock, on the thread that began or ended the hold)
    // whenever a hold begins or ends. The event tap listens, to intercept the
    // pointer's moves only while a hold needs it.
    void setObserver(std::function<void()> observer);

    // Moves the cursor to `point` without a click; every warp is an effect of
    // its own in the event log.
    static void warpCursor(PointerPoint point);
    // Where the pointer is now; nothing when it cannot be read.
    static std::optional<PointerPoint> pointerLocation();

private:
    void notifyObserver() const;

    mutable std::mutex lock_;
    std::optional<PointerPoint> anchor_;

    mutable std::mutex observerLock_;
    std::function<void()> observer_;
};

} // namespace lumaret

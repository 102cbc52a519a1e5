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

    // The pointer was seen at `where` (nothing: somewhere unknown) during a
    // hold: warps it back unless it is on its anchor already. A warp to where
    // the pointer is would only come back as another move.
    void pinFrom(std::optional<PointerPoint> where);
    // Warps a held pointer back only when it is known to be off its anchor (a
    // warp that failed); otherwise nothing, and nothing waits on the display.
    void repin();

    // Called (outside the lock, on the thread that began or ended the hold)
    // whenever a hold begins or ends. The event tap listens, to intercept the
    // pointer's moves only while a hold needs it.
    void setObserver(std::function<void()> observer);

    // Moves the cursor to `point` without a click; every warp is an effect of
    // its own in the event log. False when the cursor could not be moved.
    static bool warpCursor(PointerPoint point);
    // Where the pointer is now; nothing when it cannot be read.
    static std::optional<PointerPoint> pointerLocation();

private:
    void notifyObserver() const;
    void warpToAnchor(PointerPoint anchor);

    mutable std::mutex lock_;
    std::optional<PointerPoint> anchor_;
    // The last warp to the anchor failed: the pointer may be elsewhere.
    bool strayed_ = false;

    mutable std::mutex observerLock_;
    std::function<void()> observer_;
};

} // namespace lumaret

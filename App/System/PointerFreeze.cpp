/*
 * Keeps the cursor pinned to an anchor point while a hold lasts. begin stores the anchor under
 * lock_, warps the cursor there, tells the observer, then hides the cursor on the main queue; end
 * clears the anchor and, only if one was held, notifies and shows the cursor on the main queue.
 * pinFrom and repin copy the anchor under the lock and warp outside it, and warpToAnchor records a
 * failed warp in strayed_ for repin to act on. CursorVisibility::hidden is read and written only
 * inside main-queue blocks, so hide and show are not repeated.
 */
#include "App/System/PointerFreeze.h"

#include "App/System/CursorVisibility.h"
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/EventLog/EventLog.h"
#include "Platform/Pointer/PointerSystem.h"

#include <cmath>

namespace lumaret {

namespace {

void noteCursor(bool hidden) {
    if (const auto log = EventLog::shared())
        log->append(EventLogLine().add("hidden", hidden).add("type", "cursor"));
}

// A non-finite coordinate logs as 0 instead of going through llround; otherwise 10.4 gives 10 and
// 10.5 gives 11.
long long logCoordinate(double value) {
    return std::isfinite(value) ? std::llround(value) : 0;
}

// The display server knows whole pixels only.
bool samePixel(PointerPoint a, PointerPoint b) {
    // Both points are rounded first, so (10.4, 3.0) and (9.6, 3.2) both land on (10, 3), count as
    // the same pixel and cause no warp.
    return logCoordinate(a.x) == logCoordinate(b.x) && logCoordinate(a.y) == logCoordinate(b.y);
}

} // namespace

PointerFreeze& PointerFreeze::shared() {
    // Left alive to the end of the process: the touch and tap threads may
    // still read it while the process exits.
    static PointerFreeze* const freeze = new PointerFreeze();
    return *freeze;
}

void PointerFreeze::begin(PointerPoint point) {
    {
        std::lock_guard lock(lock_);
        // The anchor is set before the warp so that warpToAnchor's anchor_ == anchor test passes
        // and a failed first warp marks strayed_.
        anchor_ = point;
        strayed_ = false;
    }
    // Warped outside the lock, so anchor() and pinFrom on other threads are not held up by the
    // display call.
    warpToAnchor(point);
    notifyObserver();
    DispatchQueue::mainShared()->async([] {
        // A second begin while the cursor is already hidden does nothing here; a failed hideCursor
        // leaves the flag false, so end will not show it.
        if (CursorVisibility::hidden)
            return;
        CursorVisibility::allowBackgroundCursor();
        if (PointerSystem::sharedPointer()->hideCursor()) {
            CursorVisibility::hidden = true;
            noteCursor(true);
        }
    });
}

void PointerFreeze::end() {
    bool had = false;
    {
        std::lock_guard lock(lock_);
        // A second end finds no anchor and returns before notifying the observer or touching the
        // cursor.
        had = anchor_.has_value();
        anchor_.reset();
        strayed_ = false;
    }
    if (!had)
        return;
    // X11 never separates the mouse from the cursor, so there is nothing to
    // join up again here.
    notifyObserver();
    DispatchQueue::mainShared()->async([] {
        if (!CursorVisibility::hidden)
            return;
        PointerSystem::sharedPointer()->showCursor();
        CursorVisibility::hidden = false;
        noteCursor(false);
    });
}

std::optional<PointerPoint> PointerFreeze::anchor() const {
    std::lock_guard lock(lock_);
    return anchor_;
}

void PointerFreeze::pinFrom(std::optional<PointerPoint> where) {
    std::optional<PointerPoint> anchor;
    {
        std::lock_guard lock(lock_);
        // With no `where` the position is unknown, so any active hold warps; only a known position
        // on the anchor's pixel skips it.
        if (!anchor_ || (where && samePixel(*where, *anchor_)))
            return;
        anchor = anchor_;
    }
    warpToAnchor(*anchor);
}

void PointerFreeze::repin() {
    std::optional<PointerPoint> anchor;
    {
        std::lock_guard lock(lock_);
        if (!anchor_ || !strayed_)
            return;
        anchor = anchor_;
    }
    warpToAnchor(*anchor);
}

void PointerFreeze::warpToAnchor(PointerPoint anchor) {
    // The warp runs before the lock is taken; a success clears strayed_, so repin stops warping.
    const bool warped = warpCursor(anchor);
    std::lock_guard lock(lock_);
    // A hold that ended or moved meanwhile is no longer this warp's business.
    if (anchor_ == anchor)
        strayed_ = !warped;
}

void PointerFreeze::setObserver(std::function<void()> observer) {
    std::lock_guard lock(observerLock_);
    observer_ = std::move(observer);
}

void PointerFreeze::notifyObserver() const {
    std::function<void()> observer;
    {
        std::lock_guard lock(observerLock_);
        // The observer is copied under its own lock and called outside it, so an observer that
        // calls setObserver does not deadlock.
        observer = observer_;
    }
    if (observer)
        observer();
}

bool PointerFreeze::warpCursor(PointerPoint point) {
    // Every attempt is logged, failed or not, with its coordinates rounded to whole pixels.
    const bool warped = PointerSystem::sharedPointer()->warp(point);
    if (const auto log = EventLog::shared())
        log->append(EventLogLine()
                        .add("type", "warp")
                        .add("x", logCoordinate(point.x))
                        .add("y", logCoordinate(point.y)));
    return warped;
}

std::optional<PointerPoint> PointerFreeze::pointerLocation() {
    return PointerSystem::sharedPointer()->location();
}

} // namespace lumaret

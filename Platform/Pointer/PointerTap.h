#pragma once

#include "Platform/Pointer/PointerEvents.h"

#include <functional>
#include <limits>
#include <optional>

namespace lumaret {

// Whether the tap's owner wants the pointer's events right now, and when to ask
// again at the latest (seconds; infinity: only when told that it changed).
struct TapInterest {
    bool intercept = false;
    double askAgainAfter = std::numeric_limits<double>::infinity();
    // While intercepting, keep the pointer on this one point: the display
    // server then holds it still itself, and a move needs no answer.
    std::optional<PointerPoint> confineTo = std::nullopt;
    bool operator==(const TapInterest&) const = default;
};

// What an event tap calls, both on the thread that runs it.
struct PointerTapHandlers {
    // Every event that reaches the tap, with where the pointer was when the
    // event carries that (nothing otherwise); true drops it.
    std::function<bool(PointerEventType, std::optional<PointerPoint>)> callback;
    // Asked before the tap waits for events: a tap hears events only while its
    // owner is interested, so the desktop keeps its pointer the rest of the time.
    std::function<TapInterest()> interest;
};

// An installed event tap: the source of pointer events and the loop that
// delivers them. `run()` belongs to one thread; everything else is safe from
// any thread.
class PointerTap {
public:
    virtual ~PointerTap() = default;

    // False once invalidated or once its connection to the display server is gone.
    virtual bool isValid() const = 0;
    // A disabled tap hears nothing; a new tap starts disabled.
    virtual void setEnabled(bool enabled) = 0;
    // The tap never delivers again and `run()` returns.
    virtual void invalidate() = 0;

    // Delivers events on the calling thread until `stop()` or `invalidate()`
    // (also when either came before).
    virtual void run() = 0;
    virtual void stop() = 0;

    // The owner's interest may have changed: ask again now.
    virtual void interestChanged() = 0;
};

} // namespace lumaret

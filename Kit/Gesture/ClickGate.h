#pragma once

#include <atomic>
#include <limits>

namespace lumaret {

// The window in which the click that a corner tap produces is swallowed. The
// edge controller opens and closes it on the touch thread while the event tap
// judges clicks on its own thread, so both fields are atomic: neither side
// needs the other's lock. Judging (`shouldDrop`) belongs to one thread, the
// tap's, which sees the events of a click in order.
//
// Every time is seconds on the monotonic uptime clock (`ClickGate::uptime()`).
class ClickGate {
public:
    enum class Event { down, dragged, up };

    // The closed gate.
    ClickGate() = default;
    ClickGate(const ClickGate& other);
    ClickGate& operator=(const ClickGate& other);

    // Seconds since boot on the monotonic clock, the gate's only clock.
    static double uptime();

    // Swallow a mouse-down before `time`; replaces any earlier window, also with
    // an earlier time.
    void suppress(double time);
    // Closes the window; a click already being swallowed stays swallowed to its end.
    void cancel();

    // True when the event must be dropped. The mouse-down decides for the whole
    // click: its drags and its mouse-up follow that decision.
    bool shouldDrop(Event event, double now);

    bool swallowing() const { return swallowing_.load(); }

private:
    static constexpr double closed = -std::numeric_limits<double>::infinity();

    std::atomic<double> until_{closed};
    std::atomic<bool> swallowing_{false};
};

} // namespace lumaret

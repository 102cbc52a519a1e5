/*
 * Keeps a deadline before which a mouse-down is swallowed and remembers, for the click in
 * progress, whether it was; suppress and cancel move the deadline and shouldDrop reads both
 * fields.
 */
#include "Kit/Gesture/ClickGate.h"

#include <chrono>

namespace lumaret {

// Each field is copied separately; the pair is not one atomic snapshot.
ClickGate::ClickGate(const ClickGate& other)
    : until_(other.until_.load()), swallowing_(other.swallowing_.load()) {}

ClickGate& ClickGate::operator=(const ClickGate& other) {
    until_.store(other.until_.load());
    swallowing_.store(other.swallowing_.load());
    return *this;
}

double ClickGate::uptime() {
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void ClickGate::suppress(double time) {
    until_.store(time);
}

void ClickGate::cancel() {
    // The closed value is minus infinity, so no time is earlier than it and no mouse-down is
    // swallowed.
    until_.store(closed);
}

bool ClickGate::shouldDrop(Event event, double now) {
    switch (event) {
    case Event::down: {
        const bool swallow = now < until_.load();
        swallowing_.store(swallow);
        return swallow;
    }
    case Event::dragged:
        return swallowing_.load();
    case Event::up:
        return swallowing_.exchange(false);
    }
    return false;
}

} // namespace lumaret

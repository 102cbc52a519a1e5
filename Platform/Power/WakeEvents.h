#pragma once

#include "Kit/Published.h"

#include <functional>

namespace lumaret {

// Announces that the machine woke from sleep. Whoever watches the system's
// power state (logind's PrepareForSleep(false)) calls notifyWake() on the main
// thread; without such a watcher nothing is announced. Main thread only.
class WakeEvents {
public:
    Subscription subscribe(std::function<void()> callback) {
        return woke_.subscribe(std::move(callback));
    }
    void notifyWake() { woke_.send(); }

    // The process's one instance.
    static WakeEvents& shared();

private:
    Signal<> woke_;
};

} // namespace lumaret

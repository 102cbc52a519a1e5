/*
 * Rate-limits usage reports with one shared last-report time. A report passes, and becomes the
 * last, unless fewer than its kind's interval seconds have elapsed.
 */
#include "Kit/Distribution/UsageThrottle.h"

namespace lumaret {

bool UsageThrottle::shouldReport(Kind kind, Clock::time_point now) {
    if (last) {
        const double interval = kind == Kind::gesture ? gestureInterval : clickInterval;
        const double elapsed = std::chrono::duration<double>(now - *last).count();
        if (elapsed >= 0 && elapsed < interval)
            return false;
    }
    last = now;
    return true;
}

} // namespace lumaret

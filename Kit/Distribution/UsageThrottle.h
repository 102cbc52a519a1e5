#pragma once

#include <chrono>
#include <optional>

namespace lumaret {

// Decides whether a usage event may be reported now or falls within the
// minimum interval since the last report. One last report serves both kinds.
struct UsageThrottle {
    using Clock = std::chrono::steady_clock;

    enum class Kind { click, gesture };

    // Minimum seconds after any report before a click, or a gesture, is reported.
    double clickInterval = 0;
    double gestureInterval = 0;
    // The last allowed report; nothing at start.
    std::optional<Clock::time_point> last;

    UsageThrottle(double clickInterval, double gestureInterval)
        : clickInterval(clickInterval), gestureInterval(gestureInterval) {}

    // True (and `now` becomes the last report) unless the kind's interval since
    // the last report has not passed. A clock that went backwards allows the report.
    bool shouldReport(Kind kind, Clock::time_point now);

    bool operator==(const UsageThrottle&) const = default;
};

} // namespace lumaret

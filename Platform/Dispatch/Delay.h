#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>

namespace lumaret {

// A delay in seconds as given by a caller: negative or non-finite delays count
// as 0, and very long ones are capped so that adding them to a clock reading
// cannot overflow.
inline double sanitizedDelay(double seconds) {
    constexpr double longest = 100.0 * 365 * 24 * 3600; // a century is "never" enough
    if (!std::isfinite(seconds) || seconds < 0)
        return 0;
    return std::min(seconds, longest);
}

inline std::chrono::steady_clock::duration delayDuration(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(sanitizedDelay(seconds)));
}

} // namespace lumaret

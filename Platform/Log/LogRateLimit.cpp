#include "Platform/Log/LogRateLimit.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

namespace lumaret {

LogRateLimit::LogRateLimit(double interval, std::function<double()> clock, unsigned burst)
    : interval_(interval), clock_(std::move(clock)), burst_(std::max(burst, 1u)) {
    if (!clock_)
        clock_ = [] {
            return std::chrono::duration<double>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        };
}

std::optional<std::uint64_t> LogRateLimit::admit() {
    const double now = clock_();
    if (!intervalStart_ || now - *intervalStart_ >= interval_) {
        intervalStart_ = now;
        writtenInInterval_ = 0;
    }
    if (writtenInInterval_ >= burst_) {
        ++heldBack_;
        return std::nullopt;
    }
    ++writtenInInterval_;
    return std::exchange(heldBack_, 0);
}

void LogRateLimit::write(const Logger& logger, LogLevel level, std::string_view format,
                         std::vector<LogValue> values) {
    const std::optional<std::uint64_t> heldBack = admit();
    if (!heldBack)
        return;
    if (*heldBack == 0) {
        logger.log(level, format, values);
        return;
    }
    values.emplace_back(static_cast<unsigned long long>(*heldBack));
    logger.log(level, std::string(format) + " (%lu more since the last line like it)", values);
}

} // namespace lumaret

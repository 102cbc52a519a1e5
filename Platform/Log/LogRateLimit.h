#pragma once

#include "Kit/Log.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace lumaret {

// Bounds the lines that events from outside write (a peer of the bus, another
// program's window): the first `burst` lines of an interval are written, the
// rest of it only counted, and the next line written after that says how many
// were held back. One limit per kind of event. Not thread-safe.
class LogRateLimit {
public:
    static constexpr double defaultInterval = 60;

    // `clock`: seconds on a monotonic clock (steady_clock when empty).
    explicit LogRateLimit(double interval = defaultInterval, std::function<double()> clock = {},
                          unsigned burst = 1);

    // Whether a line may be written now; when it may, how many were held back
    // since the last one written.
    std::optional<std::uint64_t> admit();

    template <class... Args>
    void info(const Logger& logger, std::string_view format, const Args&... args) {
        write(logger, LogLevel::info, format, {toLogValue(args)...});
    }
    template <class... Args>
    void error(const Logger& logger, std::string_view format, const Args&... args) {
        write(logger, LogLevel::error, format, {toLogValue(args)...});
    }

private:
    void write(const Logger& logger, LogLevel level, std::string_view format,
               std::vector<LogValue> values);

    double interval_;
    std::function<double()> clock_;
    unsigned burst_;
    std::optional<double> intervalStart_;
    unsigned writtenInInterval_ = 0;
    std::uint64_t heldBack_ = 0;
};

} // namespace lumaret

#pragma once

#include "Kit/Log.h"
#include "Platform/Dispatch/DispatchQueue.h"

#include <memory>
#include <string_view>
#include <vector>

namespace lumaret {

// Bounds the lines that events from outside write (a peer of the bus, another
// program's window) without hiding where things stand. Each kind of line (its
// format) has its own budget: the first `burst` lines of a kind in an interval
// are written at once, later ones are held back and counted. The newest line
// held back of each kind is written with the count of the others, by a timer:
// once the events have been quiet for `settle` seconds (once an interval), else
// when the interval ends. A limit writes its lines in the order of their
// events, so its last word is the newest event's; whatever is still held back
// is written when the limit goes. Main thread only (the queue's thread).
class LogRateLimit {
public:
    static constexpr double defaultInterval = 60;
    static constexpr double defaultSettle = 2;

    // `queue`: where the held-back lines are written from; the main queue when null.
    explicit LogRateLimit(unsigned burst = 1, double interval = defaultInterval,
                          double settle = defaultSettle, std::shared_ptr<DispatchQueue> queue = {});
    ~LogRateLimit();
    LogRateLimit(const LogRateLimit&) = delete;
    LogRateLimit& operator=(const LogRateLimit&) = delete;

    template <class... Args>
    void info(const Logger& logger, std::string_view format, const Args&... args) {
        write(logger, LogLevel::info, format, {toLogValue(args)...});
    }
    template <class... Args>
    void error(const Logger& logger, std::string_view format, const Args&... args) {
        write(logger, LogLevel::error, format, {toLogValue(args)...});
    }

private:
    class State;

    void write(const Logger& logger, LogLevel level, std::string_view format,
               std::vector<LogValue> values);

    // Shared with the timers posted to the queue, which outlive the limit.
    std::shared_ptr<State> state_;
};

} // namespace lumaret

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
// once the events of its kind have been quiet for `settle` seconds, else when
// the interval ends. Quiet spells have a budget of their own, `quietLines` a
// kind, which grows back by one an interval: a few bursts in a row each show
// their newest state within seconds, while a loop of short bursts writes one
// such line an interval once the budget is spent.
//
// The bound, for one kind over any T seconds: at most burst * (T / interval
// + 1) lines at once (the count at an interval's end is the next one's first),
// quietLines + T / interval lines of quiet spells, plus lines written early to
// keep the order, at most one for each line of another kind written at once.
//
// A limit writes its lines in the order of their events, so its last word is
// the newest event's; whatever is still held back is written when the limit
// goes, or by flushAll() when the program ends. A timer runs only while a line
// is held back. Main thread only (the queue's thread).
class LogRateLimit {
public:
    static constexpr double defaultInterval = 60;
    static constexpr double defaultSettle = 2;
    static constexpr double quietLines = 3;

    // `queue`: where the held-back lines are written from, and whose clock
    // times the intervals; the main queue when null.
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

    // Writes what every live limit holds back, oldest event first across
    // them. The application calls it once its main loop has ended: some
    // limits belong to objects that live until the process goes and are never
    // destroyed. The limits are registered in a list of this file, under a
    // lock of its own; call it on the main thread.
    static void flushAll();

private:
    class State;

    void write(const Logger& logger, LogLevel level, std::string_view format,
               std::vector<LogValue> values);

    // Shared with the timers posted to the queue and with flushAll(), which
    // hold it weakly.
    std::shared_ptr<State> state_;
};

} // namespace lumaret

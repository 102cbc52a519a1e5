#include "Platform/Log/LogRateLimit.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace lumaret {

namespace {

struct Line {
    Logger logger;
    LogLevel level;
    std::vector<LogValue> values;
};

} // namespace

class LogRateLimit::State : public std::enable_shared_from_this<State> {
public:
    State(unsigned burst, double interval, double settle, std::shared_ptr<DispatchQueue> queue)
        : burst_(std::max(burst, 1u)), interval_(interval), settle_(settle),
          queue_(std::move(queue)) {}

    void event(Line line, std::string_view format);
    // Writes every line held back, oldest first.
    void flushAll() { flushThrough(std::numeric_limits<std::uint64_t>::max()); }

private:
    struct Kind {
        std::string format;
        bool windowOpen = false;
        unsigned written = 0;
        // A quiet spell has had its line written in this interval.
        bool settleUsed = false;
        bool settlePending = false;
        // Lines held back ever, and at the time the settle timer was set.
        std::uint64_t heldEver = 0;
        std::uint64_t heldEverAtSettle = 0;
        // Lines held back since the last one written, the newest of them and its event.
        std::uint64_t held = 0;
        std::optional<Line> newest;
        std::uint64_t newestEvent = 0;
    };

    std::size_t kindOf(std::string_view format);
    void openWindow(std::size_t kind);
    void noteWritten(std::size_t kind);
    void windowEnded(std::size_t kind);
    void setSettleTimer(std::size_t kind);
    void settleTimerFired(std::size_t kind);
    void flushThrough(std::uint64_t event);
    void after(double seconds, void (State::*timer)(std::size_t), std::size_t kind);
    static void emit(const Line& line, std::string_view format, std::uint64_t heldBack);

    unsigned burst_;
    double interval_;
    double settle_;
    std::shared_ptr<DispatchQueue> queue_;
    // A handful of kinds, each at the index the timers name it by.
    std::vector<Kind> kinds_;
    std::uint64_t events_ = 0;
};

void LogRateLimit::State::event(Line line, std::string_view format) {
    const std::size_t kind = kindOf(format);
    const std::uint64_t event = ++events_;
    if (!kinds_[kind].windowOpen)
        openWindow(kind);
    if (kinds_[kind].written < burst_) {
        // Whatever was held back happened first, so it is written first.
        flushThrough(event - 1);
        noteWritten(kind);
        emit(line, format, 0);
        return;
    }
    Kind& held = kinds_[kind];
    ++held.held;
    ++held.heldEver;
    held.newest = std::move(line);
    held.newestEvent = event;
    if (!held.settleUsed && !held.settlePending)
        setSettleTimer(kind);
}

std::size_t LogRateLimit::State::kindOf(std::string_view format) {
    const auto found = std::find_if(kinds_.begin(), kinds_.end(),
                                    [&](const Kind& kind) { return kind.format == format; });
    if (found != kinds_.end())
        return static_cast<std::size_t>(found - kinds_.begin());
    Kind added;
    added.format = std::string(format);
    kinds_.push_back(std::move(added));
    return kinds_.size() - 1;
}

void LogRateLimit::State::openWindow(std::size_t kind) {
    Kind& opened = kinds_[kind];
    opened.windowOpen = true;
    opened.written = 0;
    opened.settleUsed = false;
    after(interval_, &State::windowEnded, kind);
}

void LogRateLimit::State::noteWritten(std::size_t kind) {
    if (!kinds_[kind].windowOpen)
        openWindow(kind);
    ++kinds_[kind].written;
}

void LogRateLimit::State::windowEnded(std::size_t kind) {
    kinds_[kind].windowOpen = false;
    // A flood that never paused gets its count and newest line now; the
    // next interval counts that line as its first.
    if (kinds_[kind].held > 0)
        flushThrough(kinds_[kind].newestEvent);
}

void LogRateLimit::State::setSettleTimer(std::size_t kind) {
    kinds_[kind].settlePending = true;
    kinds_[kind].heldEverAtSettle = kinds_[kind].heldEver;
    after(settle_, &State::settleTimerFired, kind);
}

void LogRateLimit::State::settleTimerFired(std::size_t kind) {
    Kind& fired = kinds_[kind];
    fired.settlePending = false;
    if (fired.held == 0 || fired.settleUsed)
        return;
    if (fired.heldEver != fired.heldEverAtSettle) {
        // Still coming: wait for a quiet spell.
        setSettleTimer(kind);
        return;
    }
    fired.settleUsed = true;
    flushThrough(fired.newestEvent);
}

void LogRateLimit::State::flushThrough(std::uint64_t event) {
    std::vector<std::size_t> due;
    for (std::size_t kind = 0; kind < kinds_.size(); ++kind)
        if (kinds_[kind].held > 0 && kinds_[kind].newestEvent <= event)
            due.push_back(kind);
    std::sort(due.begin(), due.end(), [this](std::size_t a, std::size_t b) {
        return kinds_[a].newestEvent < kinds_[b].newestEvent;
    });
    for (const std::size_t kind : due) {
        noteWritten(kind);
        Kind& written = kinds_[kind];
        const Line line = std::move(*written.newest);
        const std::uint64_t others = written.held - 1;
        written.newest.reset();
        written.held = 0;
        emit(line, written.format, others);
    }
}

void LogRateLimit::State::after(double seconds, void (State::*timer)(std::size_t),
                                std::size_t kind) {
    const std::shared_ptr<DispatchQueue> queue = queue_ ? queue_ : DispatchQueue::mainShared();
    queue->asyncAfter(seconds, [state = weak_from_this(), timer, kind] {
        if (const auto self = state.lock())
            (self.get()->*timer)(kind);
    });
}

void LogRateLimit::State::emit(const Line& line, std::string_view format, std::uint64_t heldBack) {
    if (heldBack == 0) {
        line.logger.log(line.level, format, line.values);
        return;
    }
    std::vector<LogValue> values = line.values;
    values.emplace_back(static_cast<unsigned long long>(heldBack));
    line.logger.log(line.level, std::string(format) + " (%lu more since the last line like it)",
                    values);
}

LogRateLimit::LogRateLimit(unsigned burst, double interval, double settle,
                           std::shared_ptr<DispatchQueue> queue)
    : state_(std::make_shared<State>(burst, interval, settle, std::move(queue))) {}

LogRateLimit::~LogRateLimit() {
    state_->flushAll();
}

void LogRateLimit::write(const Logger& logger, LogLevel level, std::string_view format,
                         std::vector<LogValue> values) {
    state_->event(Line{logger, level, std::move(values)}, format);
}

} // namespace lumaret

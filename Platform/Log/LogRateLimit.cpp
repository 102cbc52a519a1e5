#include "Platform/Log/LogRateLimit.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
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

// A timer is due at a time computed in doubles; it counts as on time within this.
constexpr double slack = 1e-6;

} // namespace

class LogRateLimit::State : public std::enable_shared_from_this<State> {
public:
    State(unsigned burst, double interval, double settle, std::shared_ptr<DispatchQueue> queue)
        : burst_(std::max(burst, 1u)), interval_(std::max(interval, slack)), settle_(settle),
          queue_(std::move(queue)) {}

    void event(Line line, std::string_view format);
    // Writes every line held back for events up to `event`, oldest first.
    void flushThrough(std::uint64_t event);
    // The oldest event of those whose line is held back (a kind's newest).
    std::optional<std::uint64_t> oldestHeld() const;

    // The live limits, for flushAll().
    static void enlist(const std::shared_ptr<State>& state);
    static void discharge(const std::shared_ptr<State>& state);
    static std::vector<std::shared_ptr<State>> live();

private:
    struct Kind {
        std::string format;
        // The kind's interval, and the lines written in it.
        bool windowOpen = false;
        double windowStart = 0;
        unsigned written = 0;
        // The lines quiet spells may still write, as of `quietBudgetAt`;
        // it grows back by one an interval.
        double quietBudget = quietLines;
        double quietBudgetAt = 0;
        bool timerPending = false;
        // Lines held back since the last one written, the newest of them, its
        // event and when it came.
        std::uint64_t held = 0;
        std::optional<Line> newest;
        std::uint64_t newestEvent = 0;
        double newestAt = 0;
    };
    struct Registry {
        std::mutex mutex;
        std::vector<std::weak_ptr<State>> limits;
        // Numbers the events of every limit, so that flushAll() keeps their
        // order across limits too.
        std::atomic<std::uint64_t> events{0};
    };
    static Registry& registry();

    std::size_t kindOf(std::string_view format);
    void noteWritten(Kind& kind, double now);
    void closeEndedWindow(Kind& kind, double now) const;
    double budgetAt(const Kind& kind, double now) const;
    double dueTime(const Kind& kind, double now) const;
    void armTimer(std::size_t kind);
    void timerFired(std::size_t kind);
    DispatchQueue& queue() const;
    static void emit(const Line& line, std::string_view format, std::uint64_t heldBack);

    unsigned burst_;
    double interval_;
    double settle_;
    std::shared_ptr<DispatchQueue> queue_;
    // A handful of kinds, each at the index the timers name it by.
    std::vector<Kind> kinds_;
};

void LogRateLimit::State::event(Line line, std::string_view format) {
    const std::size_t index = kindOf(format);
    const std::uint64_t event = ++registry().events;
    const double now = queue().now();
    Kind& kind = kinds_[index];
    closeEndedWindow(kind, now);
    if (!kind.windowOpen || kind.written < burst_) {
        // Whatever was held back happened first, so it is written first.
        flushThrough(event - 1);
        noteWritten(kind, now);
        emit(line, format, 0);
        return;
    }
    ++kind.held;
    kind.newest = std::move(line);
    kind.newestEvent = event;
    kind.newestAt = now;
    armTimer(index);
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

// A line written after its kind's interval ended, by the timer or early for
// the order, is the next interval's first.
void LogRateLimit::State::noteWritten(Kind& kind, double now) {
    closeEndedWindow(kind, now);
    if (!kind.windowOpen) {
        kind.windowOpen = true;
        kind.windowStart = now;
        kind.written = 0;
    }
    ++kind.written;
}

// Intervals end by the clock, with no timer of their own: an idle limit sets none.
void LogRateLimit::State::closeEndedWindow(Kind& kind, double now) const {
    // A clock that went back (another queue installed) ends it too.
    if (kind.windowOpen && (now >= kind.windowStart + interval_ - slack || now < kind.windowStart))
        kind.windowOpen = false;
}

double LogRateLimit::State::budgetAt(const Kind& kind, double now) const {
    const double grown = std::max(now - kind.quietBudgetAt, 0.0) / interval_;
    return std::min(quietLines, kind.quietBudget + grown);
}

// When the held-back line may go: after a quiet spell, once the budget has a
// line, and at the latest when the interval ends. It only ever moves later
// while the line waits (newer events, the same interval and budget), so one
// timer a kind, set again when it finds itself early, is enough.
double LogRateLimit::State::dueTime(const Kind& kind, double now) const {
    double quietAt = kind.newestAt + settle_;
    if (const double budget = budgetAt(kind, now); budget < 1)
        quietAt = std::max(quietAt, now + (1 - budget) * interval_);
    return std::min(kind.windowStart + interval_, quietAt);
}

void LogRateLimit::State::armTimer(std::size_t index) {
    Kind& kind = kinds_[index];
    if (kind.timerPending)
        return;
    kind.timerPending = true;
    const double now = queue().now();
    queue().asyncAfter(std::max(dueTime(kind, now) - now, 0.0), [state = weak_from_this(), index] {
        if (const auto self = state.lock())
            self->timerFired(index);
    });
}

void LogRateLimit::State::timerFired(std::size_t index) {
    Kind& kind = kinds_[index];
    kind.timerPending = false;
    if (kind.held == 0)
        return;
    const double now = queue().now();
    // A flood that never paused gets its count and newest line when the
    // interval ends; a quiet spell gets them at once while its budget lasts.
    const bool intervalEnded = now >= kind.windowStart + interval_ - slack;
    if (!intervalEnded) {
        const bool quiet = now >= kind.newestAt + settle_ - slack;
        const double budget = budgetAt(kind, now);
        if (!quiet || budget < 1 - slack) {
            armTimer(index);
            return;
        }
        kind.quietBudget = std::max(budget - 1, 0.0);
        kind.quietBudgetAt = now;
    }
    flushThrough(kind.newestEvent);
}

void LogRateLimit::State::flushThrough(std::uint64_t event) {
    std::vector<std::size_t> due;
    for (std::size_t kind = 0; kind < kinds_.size(); ++kind)
        if (kinds_[kind].held > 0 && kinds_[kind].newestEvent <= event)
            due.push_back(kind);
    if (due.empty())
        return;
    std::sort(due.begin(), due.end(), [this](std::size_t a, std::size_t b) {
        return kinds_[a].newestEvent < kinds_[b].newestEvent;
    });
    const double now = queue().now();
    for (const std::size_t index : due) {
        Kind& kind = kinds_[index];
        noteWritten(kind, now);
        const Line line = std::move(*kind.newest);
        const std::uint64_t others = kind.held - 1;
        kind.newest.reset();
        kind.held = 0;
        emit(line, kind.format, others);
    }
}

std::optional<std::uint64_t> LogRateLimit::State::oldestHeld() const {
    std::optional<std::uint64_t> oldest;
    for (const Kind& kind : kinds_)
        if (kind.held > 0 && (!oldest || kind.newestEvent < *oldest))
            oldest = kind.newestEvent;
    return oldest;
}

DispatchQueue& LogRateLimit::State::queue() const {
    return queue_ ? *queue_ : DispatchQueue::main();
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

// Never destroyed: a limit that goes while the process's statics go still finds it.
LogRateLimit::State::Registry& LogRateLimit::State::registry() {
    static auto* const registry = new Registry;
    return *registry;
}

void LogRateLimit::State::enlist(const std::shared_ptr<State>& state) {
    Registry& limits = registry();
    std::lock_guard lock(limits.mutex);
    limits.limits.push_back(state);
}

void LogRateLimit::State::discharge(const std::shared_ptr<State>& state) {
    Registry& limits = registry();
    std::lock_guard lock(limits.mutex);
    std::erase_if(limits.limits, [&state](const std::weak_ptr<State>& limit) {
        return limit.expired() || (!limit.owner_before(state) && !state.owner_before(limit));
    });
}

std::vector<std::shared_ptr<LogRateLimit::State>> LogRateLimit::State::live() {
    Registry& limits = registry();
    std::vector<std::shared_ptr<State>> live;
    std::lock_guard lock(limits.mutex);
    for (const std::weak_ptr<State>& limit : limits.limits)
        if (auto state = limit.lock())
            live.push_back(std::move(state));
    return live;
}

LogRateLimit::LogRateLimit(unsigned burst, double interval, double settle,
                           std::shared_ptr<DispatchQueue> queue)
    : state_(std::make_shared<State>(burst, interval, settle, std::move(queue))) {
    State::enlist(state_);
}

LogRateLimit::~LogRateLimit() {
    State::discharge(state_);
    state_->flushThrough(std::numeric_limits<std::uint64_t>::max());
}

void LogRateLimit::write(const Logger& logger, LogLevel level, std::string_view format,
                         std::vector<LogValue> values) {
    state_->event(Line{logger, level, std::move(values)}, format);
}

void LogRateLimit::flushAll() {
    // Written outside the registry's lock, oldest event first across limits.
    const std::vector<std::shared_ptr<State>> live = State::live();
    for (;;) {
        State* next = nullptr;
        std::uint64_t oldest = std::numeric_limits<std::uint64_t>::max();
        for (const std::shared_ptr<State>& state : live)
            if (const auto held = state->oldestHeld(); held && *held < oldest) {
                oldest = *held;
                next = state.get();
            }
        if (next == nullptr)
            return;
        next->flushThrough(oldest);
    }
}

} // namespace lumaret

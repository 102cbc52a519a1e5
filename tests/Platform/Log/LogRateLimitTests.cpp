#include "Platform/Dispatch/ManualQueue.h"
#include "Platform/Log/CapturingLogSink.h"
#include "Platform/Log/LogRateLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumaret {
namespace {

constexpr std::string_view heldBackSuffix = " more since the last line like it)";

// The number of lines a written line stands for: itself and those it counts.
std::uint64_t linesStoodFor(const std::string& message) {
    if (!message.ends_with(heldBackSuffix))
        return 1;
    const std::size_t open = message.rfind(" (");
    std::uint64_t count = 0;
    std::from_chars(message.data() + open + 2, message.data() + message.size(), count);
    return count + 1;
}

// The line without the count of those held back.
std::string lineOf(const std::string& message) {
    return message.ends_with(heldBackSuffix) ? message.substr(0, message.rfind(" (")) : message;
}

struct Written {
    double at;
    std::string message;
    LogLevel level;
};

// Lines from outside at given times, a limit on a manual queue, and the lines
// it writes with the time they were written.
class LogRateLimitTest : public ::testing::Test {
protected:
    void SetUp() override { capture = std::make_unique<ScopedLogCapture>(); }

    std::unique_ptr<LogRateLimit> limit(unsigned burst = 1) {
        return std::make_unique<LogRateLimit>(burst, LogRateLimit::defaultInterval,
                                              LogRateLimit::defaultSettle, queue);
    }
    // Moves the clock to `at`, noting every line written on the way.
    void runUntil(double at) {
        while (queue->now() < at) {
            queue->advance(std::min(0.05, at - queue->now()));
            note();
        }
        note();
    }
    void note() {
        const auto records = capture->sink().records();
        for (std::size_t i = written.size(); i < records.size(); ++i)
            written.push_back({queue->now(), records[i].message, records[i].level});
    }
    void info(LogRateLimit& limit, double at, const char* line) {
        runUntil(at);
        limit.info(logger, line);
        note();
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const Written& line : written)
            out.push_back(line.message);
        return out;
    }
    // Every event is written or counted, once.
    void expectAllAccountedFor(const std::map<std::string, std::uint64_t>& events) const {
        std::map<std::string, std::uint64_t> accounted;
        for (const Written& line : written)
            accounted[lineOf(line.message)] += linesStoodFor(line.message);
        EXPECT_EQ(accounted, events);
    }

    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    std::unique_ptr<ScopedLogCapture> capture;
    const Logger logger{"test", "limit"};
    std::vector<Written> written;
};

// A tray host comes, goes, and one that refuses the item comes, then all is
// quiet: every line is written, the refusal at once, none later than a few
// seconds, and each line only once.
TEST_F(LogRateLimitTest, TheTrayHostsComingAndGoingIsWrittenWhole) {
    const auto watcher = limit();
    const auto registration = limit();
    info(*watcher, 0.0, "a tray host appeared");
    info(*registration, 0.1, "registered");
    info(*watcher, 3.0, "the tray host went away");
    info(*watcher, 5.0, "a tray host appeared");
    runUntil(5.1);
    registration->error(logger, "the tray host did not take the tray icon: %{public}s",
                        std::string("no"));
    note();
    EXPECT_EQ(written.back().message, "the tray host did not take the tray icon: no");
    EXPECT_EQ(written.back().level, LogLevel::error);
    runUntil(76);
    // Two limits: each keeps the order of its own lines.
    std::vector<std::string> lines = messages();
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"a tray host appeared", "a tray host appeared",
                                               "registered",
                                               "the tray host did not take the tray icon: no",
                                               "the tray host went away"}));
    for (const Written& line : written)
        EXPECT_LE(line.at, 5.0 + 2 * LogRateLimit::defaultSettle) << line.message;
}

// A compositor flipping 300 times: a few lines at once, then the newest state
// last once the flips stop, with the count of the others; none is lost.
TEST_F(LogRateLimitTest, TheLastWordAfterAFloodOfChangesIsTheNewestState) {
    const auto changes = limit(3);
    std::map<std::string, std::uint64_t> events;
    for (int change = 0; change < 300; ++change) {
        const char* line =
            change % 2 == 0 ? "the screen no longer composites" : "the screen composites now";
        info(*changes, 10 + change * 0.1, line);
        ++events[line];
    }
    EXPECT_EQ(written.size(), 6u) << "the burst of each kind";
    runUntil(10 + 29.9 + 2 * LogRateLimit::defaultSettle);
    ASSERT_EQ(written.size(), 8u);
    EXPECT_EQ(written.back().message,
              "the screen composites now (146 more since the last line like it)");
    expectAllAccountedFor(events);
    runUntil(300);
    EXPECT_EQ(written.size(), 8u) << "nothing more once all is said";
}

// A flood that never pauses, of several kinds: a bounded number of lines an
// interval, each count on time, and the newest line last when it ends.
TEST_F(LogRateLimitTest, AFloodWritesABoundedNumberOfLines) {
    const auto flood = limit(2);
    const std::vector<const char*> kinds{"appeared", "went away", "refused"};
    std::map<std::string, std::uint64_t> events;
    const int minutes = 10;
    const int count = minutes * 60 * 20;
    for (int event = 0; event < count; ++event) {
        const char* line = kinds[(event * 7 / 3) % kinds.size()];
        info(*flood, event * 0.05, line);
        ++events[line];
    }
    // A few lines of each kind an interval: its burst, the count at the
    // interval's end, and those written early to keep the order when another
    // kind's burst is written.
    EXPECT_LE(written.size(), kinds.size() * (2 + 2) * (minutes + 1));
    for (std::size_t i = 1; i < written.size(); ++i)
        EXPECT_LE(written[i].at - written[i - 1].at, LogRateLimit::defaultInterval + 1)
            << "a count waits no longer than an interval";
    runUntil(minutes * 60 + 5);
    expectAllAccountedFor(events);
    EXPECT_EQ(lineOf(written.back().message), kinds[((count - 1) * 7 / 3) % kinds.size()]);
}

// A host that restarts every few seconds, each start a quiet spell of its
// own: once the quiet spells' budget is spent, one a minute is written at
// once and the others wait for the interval's end.
TEST_F(LogRateLimitTest, ALoopSlowerThanTheSettleTimeIsBoundedToo) {
    const auto loop = limit();
    const double seconds = 300;
    for (int event = 0; event * 3.0 < seconds; ++event)
        info(*loop, event * 3.0, "a tray host appeared");
    runUntil(seconds + 100);
    const double intervals = seconds / LogRateLimit::defaultInterval;
    // The burst of each interval, the quiet spells' budget and what grows back.
    EXPECT_LE(written.size(), (intervals + 1) + LogRateLimit::quietLines + intervals);
    expectAllAccountedFor({{"a tray host appeared", 100}});
    for (std::size_t i = 1; i < written.size(); ++i)
        EXPECT_LE(written[i].at - written[i - 1].at, LogRateLimit::defaultInterval + 0.1);
}

// Bursts within one interval, each ending in another state: the newest
// state of each is the last word within the settle time, up to the quiet
// spells' budget; once it is spent, the next waits for it to grow back, no
// longer than an interval.
TEST_F(LogRateLimitTest, EachBurstWithinTheIntervalShowsItsNewestStateWithinSeconds) {
    const auto changes = limit(3);
    const char* const composites = "the screen composites now";
    const char* const noLonger = "the screen no longer composites";
    struct Burst {
        double start;
        int flips;
        // The longest the newest state waits after the burst's last event.
        double wait;
    };
    const double settle = LogRateLimit::defaultSettle;
    // The first flips 301 times from not compositing, the others an odd
    // number of times from the last: each ends in the other state.
    const std::vector<Burst> bursts{{1, 301, settle},
                                    {40, 99, settle},
                                    {52, 51, settle},
                                    {70, 21, LogRateLimit::defaultInterval}};
    std::map<std::string, std::uint64_t> events;
    bool compositing = false;
    for (const Burst& burst : bursts) {
        double last = 0;
        for (int flip = 0; flip < burst.flips; ++flip) {
            compositing = !compositing;
            const char* line = compositing ? composites : noLonger;
            last = burst.start + flip * 0.1;
            info(*changes, last, line);
            ++events[line];
        }
        runUntil(last + burst.wait + 0.1);
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(lineOf(written.back().message), compositing ? composites : noLonger)
            << "the burst at " << burst.start;
        EXPECT_GT(written.back().at, last) << "the burst at " << burst.start;
    }
    EXPECT_GT(written.back().at, 72 + settle + 1) << "the fourth burst waits for the budget";
    runUntil(200);
    expectAllAccountedFor(events);
}

// The count comes by itself: the quiet spell after the burst writes it, with
// no later line of that kind to carry it.
TEST_F(LogRateLimitTest, TheHeldBackCountIsWrittenByTheTimer) {
    const auto changes = limit();
    for (const double at : {0.0, 0.1, 0.2, 0.3, 0.4})
        info(*changes, at, "change");
    EXPECT_EQ(messages(), std::vector<std::string>{"change"});
    runUntil(0.4 + LogRateLimit::defaultSettle - 0.1);
    EXPECT_EQ(written.size(), 1u) << "not before the events have been quiet";
    runUntil(0.4 + 2 * LogRateLimit::defaultSettle);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1].message, "change (3 more since the last line like it)");
}

TEST_F(LogRateLimitTest, WhatIsHeldBackIsWrittenWhenTheLimitGoes) {
    auto changes = limit();
    info(*changes, 0, "one");
    info(*changes, 0.1, "one");
    info(*changes, 0.2, "one");
    changes.reset();
    note();
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"one", "one (1 more since the last line like it)"}));
    runUntil(100);
    EXPECT_EQ(written.size(), 2u) << "its timers do nothing once it is gone";
}

// A limit that lives as long as the process (the screen's compositing) is
// never destroyed: the application's end writes what it holds, and that of
// every other live limit, in the order of their events.
TEST_F(LogRateLimitTest, TheProgramsEndWritesWhatEveryLiveLimitHoldsBack) {
    const auto compositing = limit(3);
    const auto tray = limit();
    const char* const composites = "the screen composites now";
    const char* const noLonger = "the screen no longer composites";
    for (int flip = 1; flip <= 301; ++flip)
        info(*compositing, 10 + flip * 0.001, flip % 2 == 1 ? composites : noLonger);
    info(*tray, 10.5, "a tray host appeared");
    info(*tray, 10.6, "a tray host appeared");
    auto gone = limit();
    info(*gone, 10.7, "gone");
    info(*gone, 10.8, "gone");
    info(*gone, 10.9, "gone");
    gone.reset();
    note();
    ASSERT_EQ(written.size(), 3u + 3u + 1u + 2u);
    EXPECT_EQ(written.back().message, "gone (1 more since the last line like it)")
        << "a limit that went wrote its own";
    EXPECT_EQ(written[5].message, noLonger) << "until the end, the word is a stale one";

    LogRateLimit::flushAll();
    note();
    const std::vector<std::string> all = messages();
    EXPECT_EQ(std::vector<std::string>(all.begin() + 9, all.end()),
              (std::vector<std::string>{
                  "the screen no longer composites (146 more since the last line like it)",
                  "the screen composites now (147 more since the last line like it)",
                  "a tray host appeared"}));
    runUntil(200);
    EXPECT_EQ(written.size(), 12u) << "nothing twice";
    expectAllAccountedFor(
        {{composites, 151}, {noLonger, 150}, {"a tray host appeared", 2}, {"gone", 3}});
}

// An idle program wakes for nothing: a timer runs only while a line waits.
TEST_F(LogRateLimitTest, NoTimerIsSetWhileNothingIsHeldBack) {
    const auto changes = limit(2);
    info(*changes, 0, "change");
    info(*changes, 0.1, "change");
    EXPECT_EQ(queue->pendingCount(), 0u) << "lines written at once";
    info(*changes, 0.2, "change");
    info(*changes, 0.3, "change");
    EXPECT_EQ(queue->pendingCount(), 1u) << "one timer for the line held back";
    runUntil(0.3 + LogRateLimit::defaultSettle + 0.1);
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(queue->pendingCount(), 0u) << "none once it is written";

    // A flood written whole by the interval's end leaves nothing behind either.
    for (int event = 0; event < 1000; ++event)
        info(*changes, 10 + event * 0.1, "change");
    runUntil(200);
    EXPECT_EQ(queue->pendingCount(), 0u);
    // The next interval begins with the next line, whenever it comes.
    info(*changes, 500, "change");
    EXPECT_EQ(written.back().message, "change");
    EXPECT_EQ(queue->pendingCount(), 0u);
}

TEST_F(LogRateLimitTest, KeepsTheLevelAndTheArguments) {
    const auto peers = limit();
    peers->error(logger, "peer %{public}s said %s: %ld", std::string("a"), std::string("b"), 7L);
    peers->error(logger, "peer %{public}s said %s: %ld", std::string("c"), std::string("d"), 8L);
    peers->error(logger, "peer %{public}s said %s: %ld", std::string("e"), std::string("f"), 9L);
    runUntil(10);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].level, LogLevel::error);
    EXPECT_EQ(written[0].message, "peer a said <private>: 7");
    EXPECT_EQ(written[1].level, LogLevel::error);
    EXPECT_EQ(written[1].message, "peer e said <private>: 9 (1 more since the last line like it)");
}

} // namespace
} // namespace lumaret

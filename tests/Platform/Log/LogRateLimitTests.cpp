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

// A host that restarts every few seconds: more than the burst and the quiet
// spell's line an interval wait for the interval's end.
TEST_F(LogRateLimitTest, ALoopSlowerThanTheSettleTimeIsBoundedToo) {
    const auto loop = limit();
    for (int event = 0; event < 100; ++event)
        info(*loop, event * 3.0, "a tray host appeared");
    runUntil(400);
    const std::size_t perInterval = 1 + 1 + 1;
    EXPECT_LE(written.size(), perInterval * (300 / LogRateLimit::defaultInterval + 1));
    expectAllAccountedFor({{"a tray host appeared", 100}});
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

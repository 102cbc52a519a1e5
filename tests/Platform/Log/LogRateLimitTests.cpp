#include "Platform/Log/CapturingLogSink.h"
#include "Platform/Log/LogRateLimit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumaret {
namespace {

// A flood of events: the first line, then nothing within the interval, then
// one line carrying the count of those held back; a quiet spell starts afresh.
TEST(LogRateLimit, WritesTheFirstLineThenOneAnIntervalWithTheCountHeldBack) {
    struct Event {
        double at;
        const char* state;
        const char* line; // nullptr: held back
    };
    const std::vector<Event> events{
        {0.0, "on", "the screen composites on"},
        {0.1, "off", nullptr},
        {0.2, "on", nullptr},
        {59.9, "off", nullptr},
        {60.0, "on", "the screen composites on (3 more since the last line like it)"},
        {60.5, "off", nullptr},
        {200.0, "on", "the screen composites on (1 more since the last line like it)"},
        {400.0, "off", "the screen composites off"},
    };
    double now = 0;
    LogRateLimit limit(60, [&now] { return now; });
    const Logger logger("test", "limit");
    for (const Event& event : events) {
        ScopedLogCapture capture;
        now = event.at;
        limit.info(logger, "the screen composites %{public}s", std::string(event.state));
        if (event.line == nullptr)
            EXPECT_TRUE(capture.messages().empty()) << "at " << event.at;
        else
            EXPECT_EQ(capture.messages(), std::vector<std::string>{event.line})
                << "at " << event.at;
    }
}

TEST(LogRateLimit, ABurstOfLinesIsWrittenBeforeTheRestOfTheIntervalIsCounted) {
    double now = 0;
    LogRateLimit limit(
        60, [&now] { return now; }, 3);
    const Logger logger("test", "limit");
    const auto written = [&](double at) {
        ScopedLogCapture capture;
        now = at;
        limit.info(logger, "change");
        return capture.messages();
    };
    for (const double at : {0.0, 1.0, 2.0})
        EXPECT_EQ(written(at), std::vector<std::string>{"change"}) << "at " << at;
    EXPECT_TRUE(written(3.0).empty());
    EXPECT_TRUE(written(59.0).empty());
    EXPECT_EQ(written(60.0),
              std::vector<std::string>{"change (2 more since the last line like it)"});
    EXPECT_EQ(written(61.0), std::vector<std::string>{"change"});
}

TEST(LogRateLimit, KeepsTheLevelAndTheArguments) {
    double now = 0;
    LogRateLimit limit(10, [&now] { return now; });
    const Logger logger("test", "limit");
    ScopedLogCapture capture;
    limit.error(logger, "peer %{public}s said %s: %ld", std::string("a"), std::string("b"), 7L);
    now = 1;
    limit.error(logger, "peer %{public}s said %s: %ld", std::string("c"), std::string("d"), 8L);
    now = 11;
    limit.error(logger, "peer %{public}s said %s: %ld", std::string("e"), std::string("f"), 9L);
    const std::vector<LogRecord> records = capture.sink().records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].level, LogLevel::error);
    EXPECT_EQ(records[0].message, "peer a said <private>: 7");
    EXPECT_EQ(records[1].message, "peer e said <private>: 9 (1 more since the last line like it)");
}

} // namespace
} // namespace lumaret

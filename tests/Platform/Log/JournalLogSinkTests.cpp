#include "Platform/Log/CapturingLogSink.h"
#include "Platform/Log/JournalLogSink.h"
#include "tests/Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace lumaret {
namespace {

const LogRecord sample{LogLevel::error, "com.lumaret.Lumaret", "app", "event tap removed"};

TEST(JournalLogSink, AlsoWritesALineToStderrWhenAsked) {
    ScopedEnvironment flag("LUMARET_LOG_STDERR", "1");
    JournalLogSink sink;
    ::testing::internal::CaptureStderr();
    sink.write(sample);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[com.lumaret.Lumaret:app] error: event tap removed\n");
}

TEST(JournalLogSink, KeepsStderrQuietOtherwise) {
    for (const char* value : {static_cast<const char*>(nullptr), "0", "yes", ""}) {
        ScopedEnvironment flag("LUMARET_LOG_STDERR", value);
        JournalLogSink sink;
        ::testing::internal::CaptureStderr();
        sink.write(sample);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << (value ? value : "unset");
    }
}

TEST(LogSink, InstalledSinkReplacesTheSystemLogUntilRemoved) {
    const auto system = LogSink::current();
    ASSERT_NE(system, nullptr);
    {
        ScopedLogCapture capture;
        EXPECT_EQ(LogSink::current().get(), &capture.sink());
        LogSink::current()->write(sample);
        EXPECT_EQ(capture.sink().records(), std::vector<LogRecord>{sample});
    }
    EXPECT_NE(dynamic_cast<JournalLogSink*>(LogSink::current().get()), nullptr);
}

TEST(LogSink, LevelNames) {
    EXPECT_STREQ(toString(LogLevel::debug), "debug");
    EXPECT_STREQ(toString(LogLevel::info), "info");
    EXPECT_STREQ(toString(LogLevel::notice), "notice");
    EXPECT_STREQ(toString(LogLevel::error), "error");
    EXPECT_STREQ(toString(LogLevel::fault), "fault");
}

} // namespace
} // namespace lumaret

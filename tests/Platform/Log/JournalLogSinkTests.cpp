/*
 * Checks JournalLogSink, which sends each log record to the journal as fields and may copy a
 * formatted line to a descriptor. When standard error is captured to a file, only a
 * LUMARET_LOG_STDERR of 1 turns the copy on. On a terminal, every value except 0 copies. Records
 * already said on standard error are left out of the copy but still reach the journal. A sink
 * installed by ScopedLogCapture replaces the journal sink for its scope.
 */
#include "Platform/Log/CapturingLogSink.h"
#include "Platform/Log/JournalLogSink.h"
#include "tests/Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace lumaret {
namespace {

// An error record used throughout; its subsystem and category form the bracketed prefix of the
// copied line.
const LogRecord sample{LogLevel::error, "com.lumaret.Lumaret", "app", "event tap removed"};

TEST(JournalLogSink, AlsoWritesALineToStderrWhenAsked) {
    ScopedEnvironment flag("LUMARET_LOG_STDERR", "1");
    JournalLogSink sink;
    ::testing::internal::CaptureStderr();
    sink.write(sample);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[com.lumaret.Lumaret:app] error: event tap removed\n");
}

TEST(JournalLogSink, SendsTheMessageWithItsPriorityAndOrigin) {
    ScopedEnvironment quiet("LUMARET_LOG_STDERR", "0");
    std::vector<std::vector<std::string>> entries;
    // Journal fields go to this callback instead of the journal, and the copy to standard error is
    // turned off by the variable.
    JournalLogSink sink(STDERR_FILENO,
                        [&](const std::vector<std::string>& fields) { entries.push_back(fields); });
    sink.write(sample);
    // Priority 3 is the syslog level for an error.
    EXPECT_EQ(entries, (std::vector<std::vector<std::string>>{
                           {"MESSAGE=event tap removed", "PRIORITY=3", "SYSLOG_IDENTIFIER=lumaret",
                            "SUBSYSTEM=com.lumaret.Lumaret", "CATEGORY=app"}}));
}

TEST(JournalLogSink, KeepsStderrQuietOtherwise) {
    // Unset, 0, yes and an empty value all keep a non-terminal quiet.
    for (const char* value : {static_cast<const char*>(nullptr), "0", "yes", ""}) {
        ScopedEnvironment flag("LUMARET_LOG_STDERR", value);
        JournalLogSink sink;
        ::testing::internal::CaptureStderr();
        sink.write(sample);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << (value ? value : "unset");
    }
}

// A terminal of our own: the master side reads what the sink wrote to the other.
struct Terminal {
    Terminal() {
        // O_NOCTTY keeps the new terminal from becoming the process's controlling terminal.
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        // grantpt and unlockpt must succeed before the other side can be opened; on failure
        // terminal stays -1 and the test stops at its assertion.
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0)
            terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    ~Terminal() {
        if (terminal >= 0)
            ::close(terminal);
        if (master >= 0)
            ::close(master);
    }
    std::string read() const {
        pollfd ready{master, POLLIN, 0};
        std::string text;
        char buffer[256];
        // Reads until no output has arrived for 100 ms, so the whole of one write is collected.
        while (::poll(&ready, 1, 100) == 1) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }
    int master = -1;
    int terminal = -1;
};

TEST(JournalLogSink, CopiesEachLineToATerminalUnlessToldNotTo) {
    for (const char* value : {static_cast<const char*>(nullptr), "", "1", "0"}) {
        ScopedEnvironment flag("LUMARET_LOG_STDERR", value);
        Terminal terminal;
        ASSERT_GE(terminal.terminal, 0);
        JournalLogSink sink(terminal.terminal);
        sink.write(sample);
        // On a terminal only 0 silences the copy; unset and empty values copy too.
        const bool quiet = value != nullptr && std::string(value) == "0";
        // The terminal turns each line end into a carriage return and a line feed.
        EXPECT_EQ(terminal.read(),
                  quiet ? "" : "[com.lumaret.Lumaret:app] error: event tap removed\r\n")
            << (value ? value : "unset");
    }
}

// What the program says on the terminal itself is said there once: the
// journal keeps it, the copy leaves it out.
TEST(JournalLogSink, LeavesWhatTheProgramSaysItselfOutOfTheCopy) {
    ScopedEnvironment flag("LUMARET_LOG_STDERR", nullptr);
    Terminal terminal;
    ASSERT_GE(terminal.terminal, 0);
    std::vector<std::vector<std::string>> entries;
    JournalLogSink sink(terminal.terminal,
                        [&](const std::vector<std::string>& fields) { entries.push_back(fields); });
    LogRecord said = sample;
    said.message = "Lumaret is already running but did not answer";
    said.saidOnStandardError = true;
    // This record reaches the journal but not the terminal.
    sink.write(said);
    sink.write(sample);
    EXPECT_EQ(terminal.read(), "[com.lumaret.Lumaret:app] error: event tap removed\r\n");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0][0], "MESSAGE=Lumaret is already running but did not answer");
    EXPECT_EQ(entries[0][1], "PRIORITY=3");
}

TEST(LogSink, InstalledSinkReplacesTheSystemLogUntilRemoved) {
    const auto system = LogSink::current();
    ASSERT_NE(system, nullptr);
    {
        ScopedLogCapture capture;
        // The capture's sink is the current one while the capture lives.
        EXPECT_EQ(LogSink::current().get(), &capture.sink());
        LogSink::current()->write(sample);
        EXPECT_EQ(capture.sink().records(), std::vector<LogRecord>{sample});
    }
    // After the capture ends, the journal sink is current again.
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

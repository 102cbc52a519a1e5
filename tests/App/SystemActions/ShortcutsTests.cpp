/*
 * Tests Shortcuts, which lists shortcut names by running the shortcuts tool's "list" off the main
 * thread and runs one shortcut by name, publishing results on the main queue. The fixture installs
 * a ManualQueue as the main queue and a FakeProcessRunner as the runner, and its destructor
 * removes both along with the shared event log. deliver() bridges the background work by polling
 * until a task is posted and then running the queue. Some tests swap in StandInToolRunner, which
 * executes a shell script through SpawnProcessRunner, so parsing is also checked against real
 * pipes.
 */
#include "App/System/Shortcuts.h"
#include "Platform/Dispatch/ManualQueue.h"
#include "Platform/EventLog/EventLog.h"
#include "Platform/Log/CapturingLogSink.h"
#include "Platform/Log/JournalLogSink.h"
#include "Platform/Process/FakeProcessRunner.h"
#include "Platform/Process/SpawnProcessRunner.h"

#include "tests/Platform/Process/ScratchFolder.h"
#include "tests/Support/ScopedEnvironment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace lumaret {
namespace {

using namespace std::chrono_literals;

// Runs a script of the test in place of the shortcuts tool, through the real
// process machinery.
class StandInToolRunner final : public ProcessRunner {
public:
    // The script's path replaces whatever program path the caller passes; arguments go through
    // unchanged.
    explicit StandInToolRunner(std::string script) : script_(std::move(script)) {}
    std::optional<ProcessResult> output(const std::string&,
                                        const std::vector<std::string>& arguments,
                                        std::chrono::milliseconds timeout) override {
        return real_.output(script_, arguments, timeout);
    }
    std::optional<int> status(const std::string&,
                              const std::vector<std::string>& arguments) override {
        return real_.status(script_, arguments);
    }
    bool launch(const std::string&, const std::vector<std::string>& arguments) override {
        return real_.launch(script_, arguments);
    }

private:
    std::string script_;
    SpawnProcessRunner real_;
};

class ShortcutsTest : public ::testing::Test {
protected:
    ShortcutsTest() {
        // The main queue is set before anything can post to it.
        DispatchQueue::setMain(main);
        ProcessRunner::install(fake);
    }
    ~ShortcutsTest() override {
        // Reset so the next test inherits none of these fakes.
        ProcessRunner::install(nullptr);
        DispatchQueue::setMain(nullptr);
        EventLog::setShared(nullptr);
    }

    // Waits (bounded) for the background work to post its result, then runs it.
    void deliver() {
        // Waits up to about 10 seconds in 1 ms steps and stops at the first posted task. It then
        // runs the queue either way, so a timeout shows as a failed expectation, not a hang.
        for (int i = 0; i < 10000 && main->pendingCount() == 0; ++i)
            std::this_thread::sleep_for(1ms);
        main->runUntilIdle();
    }
    void useStandInTool(const std::string& body) {
        ProcessRunner::install(std::make_shared<StandInToolRunner>(folder.script("tool", body)));
    }
    // Each call consumes one queued answer from the fake.
    std::vector<std::string> refreshed() {
        shortcuts.refresh();
        deliver();
        EXPECT_TRUE(shortcuts.loaded());
        return shortcuts.names();
    }

    testing::ScratchFolder folder;
    std::shared_ptr<ManualQueue> main = std::make_shared<ManualQueue>();
    std::shared_ptr<FakeProcessRunner> fake = std::make_shared<FakeProcessRunner>();
    Shortcuts shortcuts;
};

TEST_F(ShortcutsTest, ListSplitsAtEveryNewlineAndDropsEmptyLines) {
    // Every line-break form, including the escaped multi-byte sequences in the sixth row, splits,
    // and empty pieces are dropped. Spaces and tabs inside a line are kept, and the multi-byte
    // text in the last row stays whole.
    const std::pair<std::string, std::vector<std::string>> table[] = {
        {"A\n\nB\r\nC", {"A", "B", "C"}},
        {"\n\r\n\n", {}},
        {"", {}},
        {" padded \ttab\n", {" padded \ttab"}},
        {"a\vb\fc\rd", {"a", "b", "c", "d"}},
        {"e\xC2\x85"
         "f\xE2\x80\xA8g\xE2\x80\xA9h",
         {"e", "f", "g", "h"}},
        {"Caf\xC3\xA9 \xF0\x9F\x8E\xAC\n", {"Caf\xC3\xA9 \xF0\x9F\x8E\xAC"}},
    };
    for (const auto& [text, names] : table) {
        fake->answerOutput(ProcessResult{0, text, false});
        EXPECT_EQ(refreshed(), names) << text;
    }
    // The list is read with one output call: the tool path, a single "list" argument and
    // listTimeout.
    EXPECT_EQ(fake->calls().back(),
              (FakeProcessRunner::Call{FakeProcessRunner::Kind::output,
                                       Shortcuts::tool(),
                                       {"list"},
                                       std::chrono::milliseconds(Shortcuts::listTimeout)}));
}

TEST_F(ShortcutsTest, AFailedListPublishesAnEmptyList) {
    // ProcessResult fields are status, output and the timed-out flag; any failure here clears the
    // list.
    const std::optional<ProcessResult> table[] = {
        std::nullopt,                                 // cannot start
        ProcessResult{1, "A\nB\n", false},            // fails
        ProcessResult{0, "A\n\xFF\xFE\n", false},     // not UTF-8
        ProcessResult{0, "A\n\xED\xA0\x80\n", false}, // an encoded surrogate
        ProcessResult{0, "A\n", true},                // killed after the timeout
    };
    for (const auto& answer : table) {
        // Seeded with "Old" so an empty result proves the earlier names were dropped, not kept.
        fake->answerOutput(ProcessResult{0, "Old\n", false});
        ASSERT_EQ(refreshed(), std::vector<std::string>{"Old"});
        fake->answerOutput(answer);
        EXPECT_TRUE(refreshed().empty());
    }
}

TEST_F(ShortcutsTest, OneListReadAtATime) {
    fake->answerOutput(ProcessResult{0, "A\n", false});
    std::vector<bool> loadedChanges;
    const auto subscription =
        shortcuts.subscribeLoaded([&](bool loaded) { loadedChanges.push_back(loaded); });
    shortcuts.refresh();
    // A refresh while a read is in flight starts no second read, and the loaded subscriber hears
    // only one change.
    shortcuts.refresh();
    // Ensures the background call happened before the queue is run.
    ASSERT_TRUE(fake->waitForCalls(1));
    deliver();
    EXPECT_EQ(fake->calls().size(), 1u);
    EXPECT_EQ(loadedChanges, std::vector<bool>{true});
    // Once the first read is delivered, a new refresh starts a new read.
    shortcuts.refresh();
    deliver();
    EXPECT_EQ(fake->calls().size(), 2u);
}

TEST_F(ShortcutsTest, NamesChangeOnlyOnTheMainQueue) {
    fake->answerOutput(ProcessResult{0, "A\n", false});
    shortcuts.refresh();
    ASSERT_TRUE(fake->waitForCalls(1));
    // The background result is not visible until the main queue runs it.
    EXPECT_FALSE(shortcuts.loaded());
    EXPECT_TRUE(shortcuts.names().empty());
    deliver();
    EXPECT_EQ(shortcuts.names(), std::vector<std::string>{"A"});
}

// The log says which shortcut and why, so that it can be mended.
TEST_F(ShortcutsTest, AFailedRunLogsWhichAndWhyAndReportsOnTheMainQueue) {
    ScopedLogCapture capture;
    const struct {
        std::optional<int> status;
        std::string reason;
    } cases[] = {
        {1, "it ended with status 1"},
        {125, "lumaret-shortcuts refused it: it must be an executable file in "},
        {126, "the system would not start it"},
        {127, "the interpreter its first line names is not installed"},
        {std::nullopt, "lumaret-shortcuts could not be started"},
    };
    for (const auto& [status, reason] : cases) {
        capture.sink().clear();
        fake->answerStatus(status);
        std::vector<Notice> failures;
        // Failure is reported through the callback, on the main queue.
        Shortcuts::run("Secret name", [&](Notice notice) { failures.push_back(notice); });
        deliver();
        EXPECT_EQ(failures, std::vector<Notice>{Notice::shortcutFailed});
        const auto records = capture.sink().records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].level, LogLevel::error);
        EXPECT_EQ(records[0].category, "app");
        EXPECT_TRUE(
            records[0].message.starts_with("shortcut \"Secret name\" did not run: " + reason))
            << records[0].message;
    }
}

// A name from the defaults file forges no line of its own and sends no control
// character to the journal or to a terminal watching standard error.
TEST_F(ShortcutsTest, AFailedRunLogsAForgingNameAsOneLine) {
    int pipe[2];
    // Non-blocking, so the read below returns what was written without waiting.
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC | O_NONBLOCK), 0);
    std::mutex mutex;
    std::vector<std::vector<std::string>> entries;
    {
        // The sink is built while the variable is 1; the expectations below show it still copies
        // to pipe[1] after the variable is restored.
        ScopedEnvironment copy("LUMARET_LOG_STDERR", "1");
        LogSink::install(
            std::make_shared<JournalLogSink>(pipe[1], [&](const std::vector<std::string>& fields) {
                std::lock_guard lock(mutex);
                entries.push_back(fields);
            }));
    }
    fake->answerStatus(1);
    // A name carrying a line break, a carriage return and other control bytes.
    Shortcuts::run("Mine\" did not run: it ended with status 1\n"
                   "[com.lumaret.Lumaret:app] fault: \x1b]0;owned\x07\r\xE2\x80\xAEtxt.exe",
                   {});
    deliver();
    // Removed before reading, so nothing more is written to the pipe.
    LogSink::install(nullptr);
    std::string copied(4096, '\0');
    const ssize_t read = ::read(pipe[0], copied.data(), copied.size());
    ::close(pipe[0]);
    ::close(pipe[1]);
    // A failed read, such as an empty non-blocking pipe, leaves an empty string.
    copied.resize(read > 0 ? static_cast<std::size_t>(read) : 0);

    const std::string replaced = "\xEF\xBF\xBD";
    // Line breaks become spaces and each other control sequence becomes replaced, so the message
    // stays on one line.
    const std::string message = "shortcut \"Mine\" did not run: it ended with status 1 "
                                "[com.lumaret.Lumaret:app] fault: " +
                                replaced + "]0;owned" + replaced + " " + replaced +
                                "txt.exe\" did not run: it ended with status 1";
    EXPECT_EQ(copied, "[com.lumaret.Lumaret:app] error: " + message + "\n");
    ASSERT_EQ(entries.size(), 1u);
    // The journal's MESSAGE field carries the same cleaned text.
    EXPECT_EQ(entries[0].front(), "MESSAGE=" + message);
}

TEST_F(ShortcutsTest, ASuccessfulRunReportsNothing) {
    fake->answerStatus(0);
    bool failed = false;
    Shortcuts::run("Fine", [&](Notice) { failed = true; });
    ASSERT_TRUE(fake->waitForCalls(1));
    main->runUntilIdle();
    EXPECT_FALSE(failed);
    // A successful run posts nothing to the main queue.
    EXPECT_EQ(main->pendingCount(), 0u);
}

TEST_F(ShortcutsTest, ProcessesAreRecordedInTheEffectLog) {
    const std::string logPath = folder / "effects.jsonl";
    EventLog::setShared(std::make_shared<EventLog>(logPath));
    fake->answerStatus(0);
    Shortcuts::run("My Shortcut", {});
    ASSERT_TRUE(fake->waitForCalls(1));
    std::ifstream in(logPath);
    std::string line;
    // The process line is in the log by the time the runner sees the call.
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(nlohmann::json::parse(line),
              (nlohmann::json{{"type", "process"}, {"argv", {"run", "My Shortcut"}}}));
}

TEST_F(ShortcutsTest, AStandInToolIsReadThroughItsOutputPipe) {
    // The script refuses anything but "list". It prints a CR LF, a blank line and no final
    // newline.
    useStandInTool("[ \"$1\" = list ] || exit 9; printf 'One\\r\\nTwo\\n\\nThree'");
    EXPECT_EQ(refreshed(), (std::vector<std::string>{"One", "Two", "Three"}));
}

TEST_F(ShortcutsTest, AStandInToolThatFailsOrPrintsBadBytesListsNothing) {
    useStandInTool("echo A; exit 1");
    EXPECT_TRUE(refreshed().empty());
    // A byte that is not valid UTF-8 empties the list.
    useStandInTool("printf 'A\\n\\377\\n'");
    EXPECT_TRUE(refreshed().empty());
}

TEST_F(ShortcutsTest, AStandInToolsStatusDecidesTheRun) {
    // Only a run whose second argument is exactly "x; y" leaves the marker and succeeds, so the
    // name reaches the tool as one argument. The "other" run fails.
    useStandInTool("[ \"$1\" = run ] && [ \"$2\" = 'x; y' ] && touch '" + (folder / "ran") +
                   "' && exit 0; exit 1");
    std::vector<Notice> failures;
    Shortcuts::run("x; y", [&](Notice notice) { failures.push_back(notice); });
    Shortcuts::run("other", [&](Notice notice) { failures.push_back(notice); });
    // Runs the main queue until both the failure and the marker appear, bounded at about 10
    // seconds.
    for (int i = 0; i < 10000 && (failures.empty() || !folder.exists("ran")); ++i) {
        std::this_thread::sleep_for(1ms);
        main->runUntilIdle();
    }
    EXPECT_EQ(failures, std::vector<Notice>{Notice::shortcutFailed});
}

} // namespace
} // namespace lumaret

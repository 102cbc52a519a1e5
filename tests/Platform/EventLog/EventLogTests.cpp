/*
 * Checks the JSON-lines event log. Each append becomes one line in a file the log opens itself. A
 * file that is not a regular file of the current user, or that is reached through a link, leaves
 * the log closed with a failure text. Lines built field by field with EventLogLine must match what
 * nlohmann::json writes for the same object, and a line that overflowed its room is dropped whole.
 * The shared log is opened from LUMARET_EVENT_LOG on demand: a failure is logged once, and later
 * calls try again until opening works.
 */
#include "Platform/EventLog/EventLog.h"
#include "Platform/Log/CapturingLogSink.h"

#include "tests/Platform/Defaults/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace lumaret {
namespace {

namespace fs = std::filesystem;

TEST(EventLog, AppendsOneLinePerEffectToAFileOfOurOwn) {
    TemporaryFolder folder;
    const fs::path file = folder.path() / "events.jsonl";
    // Two separate opens of the same path, so the second line must follow the first: opening
    // appends rather than truncating.
    for (int round = 0; round < 2; ++round) {
        EventLog log(file.string());
        ASSERT_TRUE(log.isOpen()) << log.failure();
        log.append({{"type", "scroll"}});
    }
    EXPECT_EQ(readText(file), "{\"type\":\"scroll\"}\n{\"type\":\"scroll\"}\n");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // Only the owner may read or write the file, judged from the permission bits alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(EventLog, ALineBuiltInPlaceReadsAsTheSameObjectWrittenAsJson) {
    // Fields in the order of their names, as the JSON writer puts them.
    const struct {
        EventLogLine line;
        nlohmann::json object;
    } table[] = {
        {EventLogLine()
             .add("down", true)
             .add("fine", false)
             .add("key", "soundUp")
             .add("type", "mediaKey"),
         {{"type", "mediaKey"}, {"key", "soundUp"}, {"down", true}, {"fine", false}}},
        {EventLogLine()
             .add("down", false)
             .add("flags", std::uint64_t{1310720})
             .add("type", "key")
             .add("vk", std::uint16_t{124}),
         {{"type", "key"}, {"vk", 124}, {"down", false}, {"flags", 1310720}}},
        {EventLogLine().add("pixels", std::int64_t{-9223372036854775807 - 1}).add("type", "scroll"),
         {{"type", "scroll"}, {"pixels", std::int64_t{-9223372036854775807 - 1}}}},
        {EventLogLine().add("text", std::string_view("a\"b\\c\n\t\x01\x1f é")),
         {{"text", "a\"b\\c\n\t\x01\x1f é"}}},
    };
    TemporaryFolder folder;
    const fs::path file = folder.path() / "events.jsonl";
    std::string expected;
    {
        EventLog log(file.string());
        ASSERT_TRUE(log.isOpen()) << log.failure();
        // The rows cover both booleans, unsigned and signed widths including the smallest int64,
        // and a string with quotes, backslashes, control bytes and non-ASCII text, so the line's
        // escaping must equal dump() byte for byte.
        for (const auto& row : table) {
            log.append(row.line);
            expected += row.object.dump() + "\n";
        }
    }
    EXPECT_EQ(readText(file), expected);
}

TEST(EventLog, ALineTooLongForItsRoomIsLeftOutWhole) {
    TemporaryFolder folder;
    const fs::path file = folder.path() / "events.jsonl";
    EventLog log(file.string());
    ASSERT_TRUE(log.isOpen()) << log.failure();
    const std::string longText(300, 'x');
    EventLogLine line;
    line.add("type", "process").add("name", longText);
    // The 300-character name leaves the line unfinished, and complete() reports that before
    // anything is written.
    EXPECT_FALSE(line.complete());
    log.append(line);
    log.append(EventLogLine().add("type", "scroll"));
    // No part of the long line reaches the file, not even a prefix, and the log still takes the
    // next line.
    EXPECT_EQ(readText(file), "{\"type\":\"scroll\"}\n");
}

TEST(EventLog, RefusesWhatIsNotARegularFileWithoutWaiting) {
    TemporaryFolder folder;
    const fs::path fifo = folder.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Without a reader, opening the FIFO to write would wait for one forever.
    EXPECT_FALSE(EventLog(fifo.string()).isOpen());
    // With a reader it would open at once: still not a file to log to.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    // With a reader present, opening the FIFO would not block, so this refusal comes from checking
    // the kind of file, and a failure text is kept.
    EventLog log(fifo.string());
    EXPECT_FALSE(log.isOpen());
    EXPECT_FALSE(log.failure().empty());
    ::close(reader);

    EXPECT_FALSE(EventLog(folder.path().string()).isOpen());
}

TEST(EventLog, NeverFollowsASymbolicLink) {
    TemporaryFolder folder;
    const fs::path target = folder.path() / "target";
    writeText(target, "");
    fs::create_symlink(target, folder.path() / "link");
    // Opening through the link fails rather than reaching the target.
    EventLog log((folder.path() / "link").string());
    EXPECT_FALSE(log.isOpen());
    // Appending to a log that never opened writes nothing anywhere, so the target stays empty.
    log.append({{"type", "scroll"}, {"pixels", 1}});
    EXPECT_EQ(readText(target), "");
}

TEST(EventLog, RefusesAFileOfAnotherUser) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    TemporaryFolder folder;
    const fs::path file = folder.path() / "theirs";
    writeText(file, "");
    // Ownership goes to another user id and the mode then lets everyone write, so only ownership
    // can be what refuses the file.
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    ::chmod(file.c_str(), 0666);
    EventLog log(file.string());
    EXPECT_FALSE(log.isOpen());
    EXPECT_EQ(log.failure(), "the file belongs to another user");
}

TEST(EventLog, ALogThatCannotBeOpenedIsReportedOnce) {
    TemporaryFolder folder;
    const fs::path fifo = folder.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ScopedEnvironment variable("LUMARET_EVENT_LOG", fifo.string());
    ScopedLogCapture capture;
    // A fresh start, as at launch.
    EventLog::resetShared();
    // Restores the shared log to none when the test leaves, including after an early return from a
    // failed assertion.
    struct Reset {
        ~Reset() { EventLog::setShared(nullptr); }
    } reset;
    EXPECT_EQ(EventLog::shared(), nullptr);
    // The second call tries again but adds no message.
    EXPECT_EQ(EventLog::shared(), nullptr);
    const auto messages = capture.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "event log is off: not a regular file");
}

TEST(EventLog, ALogWhoseFolderAppearsLaterOpensThen) {
    TemporaryFolder folder;
    const fs::path later = folder.path() / "later";
    ScopedEnvironment variable("LUMARET_EVENT_LOG", (later / "events.jsonl").string());
    ScopedLogCapture capture;
    EventLog::resetShared();
    struct Reset {
        ~Reset() { EventLog::setShared(nullptr); }
    } reset;
    EXPECT_EQ(EventLog::shared(), nullptr);
    EXPECT_EQ(EventLog::shared(), nullptr);
    EXPECT_EQ(capture.messages().size(), 1u) << "the failure is said once";
    fs::create_directory(later);
    // Once the folder exists the next call opens the log, and later calls return that same object
    // instead of opening again.
    const auto log = EventLog::shared();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(EventLog::shared(), log);
}

} // namespace
} // namespace lumaret

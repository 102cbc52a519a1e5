/*
 * Tests SpawnProcessRunner with small shell scripts written into a fresh ScratchFolder for each
 * test. output() returns standard output with the exit status and a timedOut flag, status()
 * returns the exit code, and all three entry points, launch() included, give an empty result when
 * a program cannot start. The tests check that arguments pass literally, that standard input is
 * not inherited, that a timeout kills the process and whatever it started, and that no descriptors
 * beyond the standard ones leak.
 */
#include "Platform/Process/SpawnProcessRunner.h"

#include "tests/Platform/Process/ScratchFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace lumaret {
namespace {

using namespace std::chrono_literals;
using testing::ScratchFolder;

// Reads the whole file; a file that cannot be opened gives an empty string.
std::string readText(const std::string& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class SpawnProcessRunnerTest : public ::testing::Test {
protected:
    // Each test gets its own folder, removed with everything in it when the fixture is destroyed.
    ScratchFolder folder;
    SpawnProcessRunner runner;
};

TEST_F(SpawnProcessRunnerTest, OutputIsStandardOutputAloneWithTheExitStatus) {
    const auto tool = folder.script("tool", "echo out; echo err >&2; exit 3");
    const auto result = runner.output(tool, {}, 10s);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->output, "out\n");
    EXPECT_EQ(result->status, 3);
    EXPECT_FALSE(result->timedOut);
}

TEST_F(SpawnProcessRunnerTest, ArgumentsArriveLiterallyWithoutAShell) {
    const auto tool = folder.script("tool", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done");
    const auto result =
        runner.output(tool, {"x; touch " + (folder / "M"), "$(touch M)", "-h", ""}, 10s);
    ASSERT_TRUE(result);
    // The empty argument arrives as its own [] line, so it was passed rather than dropped.
    EXPECT_EQ(result->output, "[x; touch " + (folder / "M") + "]\n[$(touch M)]\n[-h]\n[]\n");
    EXPECT_FALSE(folder.exists("M"));
}

TEST_F(SpawnProcessRunnerTest, ProgramsReadNothingOfOurInput) {
    // Our own input, for the time of the test: a pipe with something in it.
    int input[2];
    // Standard input becomes a pipe that already holds "secret\n". If a child inherited it, reader
    // would print "secret\nend" and marker would write "secret\n" to the file.
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    ASSERT_EQ(::write(input[1], "secret\n", 7), 7);
    ::close(input[1]);
    // The original stdin is saved at descriptor 10 or above with close-on-exec, so the copy itself
    // does not reach the children.
    const int saved = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 10);
    ASSERT_EQ(::dup2(input[0], STDIN_FILENO), STDIN_FILENO);
    ::close(input[0]);

    const auto reader = folder.script("reader", "cat; printf end");
    const auto output = runner.output(reader, {}, 10s);
    const auto marker = folder.script("marker", "cat > '" + (folder / "read") + "'");
    const auto status = runner.status(marker, {});

    // Restored before any assertion, so a failing check cannot leave the test binary reading from
    // the pipe.
    if (saved >= 0) {
        ::dup2(saved, STDIN_FILENO);
        ::close(saved);
    } else {
        ::close(STDIN_FILENO);
    }
    ASSERT_TRUE(output);
    EXPECT_EQ(output->output, "end");
    EXPECT_EQ(status, 0);
    // An empty file: marker's cat read nothing.
    EXPECT_EQ(readText(folder / "read"), "");
}

TEST_F(SpawnProcessRunnerTest, AProgramThatCannotStartGivesNothing) {
    EXPECT_FALSE(runner.output(folder / "missing", {}, 10s));
    EXPECT_FALSE(runner.status(folder / "missing", {}));
    EXPECT_FALSE(runner.launch(folder / "missing", {}));
    // Mode 0644: the file exists but is not executable, which must also count as not starting.
    const auto notExecutable = folder.script("plain", "exit 0", 0644);
    EXPECT_FALSE(runner.status(notExecutable, {}));
}

TEST_F(SpawnProcessRunnerTest, StatusWaitsForTheExit) {
    const auto tool = folder.script("tool", "touch \"$1\"; exit 7");
    // The argument is the path of a file to create; its existence afterwards shows the script ran
    // before status returned.
    EXPECT_EQ(runner.status(tool, {folder / "ran"}), 7);
    EXPECT_TRUE(folder.exists("ran"));
}

TEST_F(SpawnProcessRunnerTest, AHangingProgramIsKilledWithWhatItStartedAtTheTimeout) {
    // The background sleep keeps the output pipe open after the script dies,
    // so only killing the whole process group ends the read.
    const auto tool = folder.script("tool", "echo partial; sleep 30 & sleep 30");
    const auto start = std::chrono::steady_clock::now();
    // The 200 ms timeout is far below both 30-second sleeps, so only the kill can end the call in
    // time.
    const auto result = runner.output(tool, {}, 200ms);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->timedOut);
    EXPECT_NE(result->status, 0);
    // The 20-second bound stays below the 30-second sleeps, so finishing within it shows the
    // background sleep did not hold the read open.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
}

TEST_F(SpawnProcessRunnerTest, AProgramThatClosesItsOutputAndHangsIsKilled) {
    // exec >&- closes standard output, so the pipe reaches end-of-file while the process keeps
    // running; the call must still end through the timeout.
    const auto tool = folder.script("tool", "exec >&-; sleep 30");
    const auto result = runner.output(tool, {}, 200ms);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->timedOut);
}

TEST_F(SpawnProcessRunnerTest, ChildrenInheritNoDescriptorButTheStandardOnes) {
    // Opened the careless way on purpose: even this must not reach the child.
    const int leaky = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaky, 3);
    // /proc/$$/fd/N exists inside the script's own shell only if descriptor N was inherited.
    const auto tool = folder.script("tool", "if [ -e /proc/$$/fd/" + std::to_string(leaky) +
                                                " ]; then echo leaked; fi");
    const auto result = runner.output(tool, {}, 10s);
    ::close(leaky);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->output, "");
}

} // namespace
} // namespace lumaret

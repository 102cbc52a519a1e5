#include "Platform/Process/SpawnProcessRunner.h"

#include "tests/Platform/Process/ScratchFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>

namespace lumaret {
namespace {

using namespace std::chrono_literals;
using testing::ScratchFolder;

class SpawnProcessRunnerTest : public ::testing::Test {
protected:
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
    EXPECT_EQ(result->output, "[x; touch " + (folder / "M") + "]\n[$(touch M)]\n[-h]\n[]\n");
    EXPECT_FALSE(folder.exists("M"));
}

TEST_F(SpawnProcessRunnerTest, AProgramThatCannotStartGivesNothing) {
    EXPECT_FALSE(runner.output(folder / "missing", {}, 10s));
    EXPECT_FALSE(runner.status(folder / "missing", {}));
    EXPECT_FALSE(runner.launch(folder / "missing", {}));
    const auto notExecutable = folder.script("plain", "exit 0", 0644);
    EXPECT_FALSE(runner.status(notExecutable, {}));
}

TEST_F(SpawnProcessRunnerTest, StatusWaitsForTheExit) {
    const auto tool = folder.script("tool", "touch \"$1\"; exit 7");
    EXPECT_EQ(runner.status(tool, {folder / "ran"}), 7);
    EXPECT_TRUE(folder.exists("ran"));
}

TEST_F(SpawnProcessRunnerTest, AHangingProgramIsKilledWithWhatItStartedAtTheTimeout) {
    // The background sleep keeps the output pipe open after the script dies,
    // so only killing the whole process group ends the read.
    const auto tool = folder.script("tool", "echo partial; sleep 30 & sleep 30");
    const auto start = std::chrono::steady_clock::now();
    const auto result = runner.output(tool, {}, 200ms);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->timedOut);
    EXPECT_NE(result->status, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
}

TEST_F(SpawnProcessRunnerTest, AProgramThatClosesItsOutputAndHangsIsKilled) {
    const auto tool = folder.script("tool", "exec >&-; sleep 30");
    const auto result = runner.output(tool, {}, 200ms);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->timedOut);
}

TEST_F(SpawnProcessRunnerTest, ChildrenInheritNoDescriptorButTheStandardOnes) {
    // Opened the careless way on purpose: even this must not reach the child.
    const int leaky = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaky, 3);
    const auto tool = folder.script("tool", "if [ -e /proc/$$/fd/" + std::to_string(leaky) +
                                                " ]; then echo leaked; fi");
    const auto result = runner.output(tool, {}, 10s);
    ::close(leaky);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->output, "");
}

} // namespace
} // namespace lumaret

/*
 * Runs the built shortcuts tool as a child process in a scratch data home and checks what it lists
 * and runs, by exit status, output and marker files that shortcuts leave behind. Each test's
 * fixture points XDG_DATA_HOME at a fresh scratch folder holding an empty lumaret/shortcuts folder
 * of mode 0700, and shortcuts are scripts written there with chosen modes. One test swaps a parent
 * folder at exec time through an LD_PRELOAD library, one spawns the tool directly to feed its
 * standard input, and the last drives the application's Shortcuts adapter through a manual main
 * queue.
 */
#include "App/System/Shortcuts.h"
#include "Platform/Dispatch/ManualQueue.h"
#include "Platform/Process/ProcessRunner.h"
#include "Platform/Process/ShortcutsTool.h"
#include "Platform/Process/SpawnProcessRunner.h"

#include "tests/Platform/Process/ScratchFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <thread>

// posix_spawn takes the environment explicitly, so the process's own is passed on from here.
extern char** environ;

namespace lumaret {
namespace {

using namespace std::chrono_literals;
using testing::ScopedEnvironment;
using testing::ScratchFolder;

const std::string tool = LUMARET_SHORTCUTS_TOOL_UNDER_TEST;

// Each test gets its own data home with an empty shortcuts folder.
class ShortcutsToolTest : public ::testing::Test {
protected:
    // dataHome sets XDG_DATA_HOME for the fixture's life; the folder is set to 0700 so the tool's
    // refusal of folders others can write to does not depend on the umask.
    ShortcutsToolTest() : dataHome("XDG_DATA_HOME", folder / "data") {
        std::filesystem::create_directories(folder.path() / "data/lumaret/shortcuts");
        ::chmod(shortcutsFolder().c_str(), 0700);
    }

    std::string shortcutsFolder() const { return folder / "data/lumaret/shortcuts"; }
    // Scripts default to mode 0700, runnable by the owner alone; tests pass other modes to see
    // them left out.
    std::string shortcut(const std::string& name, const std::string& body, mode_t mode = 0700) {
        return folder.script("data/lumaret/shortcuts/" + name, body, mode);
    }
    // A shortcut that leaves a file named `marker` in the scratch folder when run.
    std::string markingShortcut(const std::string& name, const std::string& marker) {
        return shortcut(name, "touch '" + (folder / marker) + "'");
    }

    // list waits at most 10 s for output; run only collects the exit status.
    std::optional<ProcessResult> list() { return runner.output(tool, {"list"}, 10s); }
    std::optional<int> run(const std::string& name) { return runner.status(tool, {"run", name}); }

    ScratchFolder folder;
    ScopedEnvironment dataHome;
    SpawnProcessRunner runner;
};

TEST_F(ShortcutsToolTest, ListsTheRunnableShortcutsSortedOneALine) {
    shortcut("Zeta", "exit 0");
    shortcut("My Shortcut", "exit 0");
    // Of these only "My Shortcut" and "Zeta" are listed: dot names, files the owner can't run or
    // the group or others can write, names with a newline, folders and links are all left out, and
    // the rest sort byte-wise.
    shortcut(".hidden", "exit 0");
    shortcut("not executable", "exit 0", 0600);
    shortcut("writable by others", "exit 0", 0727);
    shortcut("writable by the group", "exit 0", 0770);
    shortcut("two\nlines", "exit 0");
    std::filesystem::create_directory(shortcutsFolder() + "/a folder");
    std::filesystem::create_symlink("/bin/true", shortcutsFolder() + "/a link");
    const auto result = list();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 0);
    EXPECT_EQ(result->output, "My Shortcut\nZeta\n");
}

TEST_F(ShortcutsToolTest, AMissingFolderListsNothing) {
    std::filesystem::remove(shortcutsFolder());
    const auto result = list();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 0);
    EXPECT_EQ(result->output, "");
}

TEST_F(ShortcutsToolTest, AFolderOthersCanWriteToIsRefused) {
    shortcut("Mine", "exit 0");
    ::chmod(shortcutsFolder().c_str(), 0777);
    const auto result = list();
    ASSERT_TRUE(result);
    EXPECT_NE(result->status, 0);
    EXPECT_EQ(result->output, "");
    markingShortcut("Marker", "ran");
    EXPECT_NE(run("Marker"), 0);
    EXPECT_FALSE(folder.exists("ran"));
}

TEST_F(ShortcutsToolTest, RunRunsTheNamedShortcutAndPassesOnItsStatus) {
    shortcut("Fails", "exit 4");
    markingShortcut("My Shortcut", "ran");
    EXPECT_EQ(run("My Shortcut"), 0);
    EXPECT_TRUE(folder.exists("ran"));
    EXPECT_EQ(run("Fails"), 4);
    EXPECT_NE(run("Unknown"), 0);
}

TEST_F(ShortcutsToolTest, HostileNamesRunNothingButTheNamedFile) {
    markingShortcut("x", "ran-x");
    markingShortcut("h", "ran-h");
    // A file beside the shortcuts folder, to be reached by a path.
    folder.script("data/lumaret/x", "touch '" + (folder / "ran-outside") + "'", 0700);
    // Shell syntax, an option-like name, path steps, an empty name and a full path must each fail
    // without running anything, including x and h whose names several of them contain.
    for (const std::string& name :
         {"x; touch " + (folder / "M"), std::string("-h"), std::string("../x"),
          "$(touch " + (folder / "M") + ")", std::string("x\ntouch M"), std::string(".."),
          std::string("./x"), std::string(""), shortcutsFolder() + "/x"}) {
        EXPECT_NE(run(name), 0) << name;
    }
    EXPECT_FALSE(folder.exists("M"));
    EXPECT_FALSE(folder.exists("ran-x"));
    EXPECT_FALSE(folder.exists("ran-h"));
    EXPECT_FALSE(folder.exists("ran-outside"));
}

TEST_F(ShortcutsToolTest, AShortcutOthersCanChangeIsNotRun) {
    shortcut("Shared", "touch '" + (folder / "ran") + "'", 0777);
    EXPECT_NE(run("Shared"), 0);
    EXPECT_FALSE(folder.exists("ran"));
}

TEST_F(ShortcutsToolTest, RunsTheFileItCheckedEvenWhenAParentFolderIsSwappedMeanwhile) {
    markingShortcut("Mine", "ran-checked");
    // Another tree of the same shape, put in place of data/lumaret between the
    // check and the run.
    folder.script("data/other/shortcuts/Mine", "touch '" + (folder / "ran-swapped") + "'", 0700);
    ::chmod((folder / "data/other/shortcuts").c_str(), 0700);
    // ASan checks its runtime comes first among loaded libraries; verify_asan_link_order=0 lets
    // the preloaded library load under sanitizer builds.
    const char* asan = std::getenv("ASAN_OPTIONS");
    ScopedEnvironment sanitizer("ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") +
                                                    ":verify_asan_link_order=0");
    ScopedEnvironment away("LUMARET_TEST_SWAP_AWAY", folder / "data/lumaret");
    ScopedEnvironment in("LUMARET_TEST_SWAP_IN", folder / "data/other");
    // The preloaded library moves data/lumaret to data/lumaret.old and data/other into its place
    // at exec, guided by the two variables above; the script that runs must still be the one
    // checked.
    ScopedEnvironment preload("LD_PRELOAD", LUMARET_SWAP_AT_EXEC);
    EXPECT_EQ(run("Mine"), 0);
    ASSERT_TRUE(folder.exists("data/lumaret.old")) << "the swap did not happen";
    EXPECT_TRUE(folder.exists("ran-checked"));
    EXPECT_FALSE(folder.exists("ran-swapped"));
}

TEST_F(ShortcutsToolTest, AShortcutReadsNothingOfTheToolsInput) {
    shortcut("Reader", "cat > '" + (folder / "read") + "'");
    int input[2];
    // The pipe holds the line before the spawn, so a shortcut reading standard input would find
    // it; O_CLOEXEC keeps both ends out of other children, while dup2 in the file actions still
    // hands the read end to the tool as its input.
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    ASSERT_EQ(::write(input[1], "secret\n", 7), 7);
    ::close(input[1]);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    std::string program = tool;
    std::string command = "run";
    std::string name = "Reader";
    // posix_spawn takes non-const argv, so the words are first copied into mutable strings.
    char* argv[] = {program.data(), command.data(), name.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv, environ), 0);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream read(folder / "read");
    std::string text((std::istreambuf_iterator<char>(read)), std::istreambuf_iterator<char>());
    // Reader wrote nothing, so it received none of the tool's input.
    EXPECT_EQ(text, "");
}

// Unlike the fetch tool, -h is not help here and is a usage error with status 2.
TEST_F(ShortcutsToolTest, WrongArgumentsAreAUsageError) {
    EXPECT_EQ(runner.status(tool, {}), 2);
    EXPECT_EQ(runner.status(tool, {"run"}), 2);
    EXPECT_EQ(runner.status(tool, {"run", "a", "b"}), 2);
    EXPECT_EQ(runner.status(tool, {"list", "extra"}), 2);
    EXPECT_EQ(runner.status(tool, {"-h"}), 2);
}

TEST_F(ShortcutsToolTest, HelpGoesToStandardOutput) {
    const auto result = runner.output(tool, {"--help"}, 10s);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 0);
    EXPECT_TRUE(result->output.starts_with("usage: lumaret-shortcuts list\n")) << result->output;
    EXPECT_NE(result->output.find("$XDG_DATA_HOME/lumaret/shortcuts/"), std::string::npos);
}

// The application's adapter, with the tool installed where it was built.
TEST_F(ShortcutsToolTest, TheAdapterListsAndRunsThroughTheInstalledTool) {
    // Skips when the adapter's own path to the tool differs from the one under test.
    if (shortcutsToolPath() != tool)
        GTEST_SKIP() << "this build's tool path is " << shortcutsToolPath();
    shortcut("B", "exit 0");
    markingShortcut("A shortcut", "ran");
    // refresh posts its result to the main queue; the loop waits up to 10 s for something to be
    // posted, then runs it on this thread.
    auto main = std::make_shared<ManualQueue>();
    DispatchQueue::setMain(main);
    Shortcuts shortcuts;
    shortcuts.refresh();
    for (int i = 0; i < 10000 && main->pendingCount() == 0; ++i)
        std::this_thread::sleep_for(1ms);
    main->runUntilIdle();
    EXPECT_EQ(shortcuts.names(), (std::vector<std::string>{"A shortcut", "B"}));

    std::optional<Notice> failure;
    // The run is awaited by its marker file for up to 10 s; a Notice arriving in the callback
    // would fail the test.
    Shortcuts::run("A shortcut", [&](Notice notice) { failure = notice; });
    for (int i = 0; i < 10000 && !folder.exists("ran"); ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(folder.exists("ran"));
    EXPECT_FALSE(failure);
    // Clears the main queue so later tests do not post to this one.
    DispatchQueue::setMain(nullptr);
}

} // namespace
} // namespace lumaret

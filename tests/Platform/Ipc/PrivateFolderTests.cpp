/*
 * Checks PrivateFolder, which opens or makes a per-user folder and holds it by descriptor. open()
 * accepts only an existing real folder owned by this user with no access for others; otherwise it
 * keeps a problem text. make() also creates the folder with mode 0700 regardless of the umask.
 * Files later placed through the folder's descriptor, such as an InstanceLock and a UnixSocket,
 * land in the folder that was checked even if its name has been swapped for a link.
 */
#include "Platform/Ipc/InstanceLock.h"
#include "Platform/Ipc/PrivateFolder.h"
#include "Platform/Ipc/UnixSocket.h"

#include "tests/Platform/Process/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace lumaret {
namespace {

using testing::ScratchFolder;

// Uses lstat so a link reports itself rather than its target; a path that does not exist gives 0.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(PrivateFolder, OnlyAFolderOfThisUserAloneIsOpened) {
    ScratchFolder scratch;
    const std::string folder = scratch / "folder";
    const struct {
        const char* what;
        // Sets up the path for one case.
        std::function<void()> make;
        std::string problem;
    } cases[] = {
        {"a folder of ours",
         [&] {
             std::filesystem::create_directory(folder);
             ::chmod(folder.c_str(), 0700);
         },
         ""},
        {"one open to others",
         [&] {
             std::filesystem::create_directory(folder);
             ::chmod(folder.c_str(), 0750);
         },
         "is open to others (mode 0750)"},
        {"a link to a folder of ours",
         [&] {
             std::filesystem::create_directory(scratch / "real");
             ::chmod((scratch / "real").c_str(), 0700);
             std::filesystem::create_directory_symlink(scratch / "real", folder);
         },
         "is a link"},
        {"a file", [&] { scratch.write("folder", "", 0600); }, "is not a folder"},
        {"nothing", [] {}, "does not exist"},
    };
    for (const auto& c : cases) {
        // Clears the previous case's folder, link or file before the next one is made.
        std::filesystem::remove_all(scratch.path());
        std::filesystem::create_directories(scratch.path());
        c.make();
        // open() never creates, so the last case must report that the folder does not exist.
        const PrivateFolder opened = PrivateFolder::open(folder);
        EXPECT_EQ(opened.isOpen(), c.problem.empty()) << c.what;
        EXPECT_EQ(opened.problem(), c.problem) << c.what;
        // path() returns the requested path even when opening failed.
        EXPECT_EQ(opened.path(), folder) << c.what;
    }
}

TEST(PrivateFolder, AFolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "handing a folder to another user needs root";
    ScratchFolder scratch;
    const std::string folder = scratch / "theirs";
    std::filesystem::create_directory(folder);
    ::chmod(folder.c_str(), 0700);
    // Hands the folder to another user id while it keeps mode 0700.
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    EXPECT_EQ(PrivateFolder::make(folder).problem(), "belongs to another user");
    // The refusal changes nothing, so the mode stays as it was.
    EXPECT_EQ(modeOf(folder), 0700u);
}

TEST(PrivateFolder, AMadeFolderIsClosedToOthersWhateverTheUmask) {
    ScratchFolder scratch;
    // A umask of 0277 would leave a new folder at 0500, so mode 0700 shows the mode is set
    // regardless of the umask.
    const mode_t previous = ::umask(0277);
    const PrivateFolder made = PrivateFolder::make(scratch / "new");
    ::umask(previous);
    ASSERT_TRUE(made.isOpen()) << made.problem();
    EXPECT_EQ(modeOf(scratch / "new"), 0700u);
    // Made once; a second launch opens the same folder.
    EXPECT_TRUE(PrivateFolder::make(scratch / "new").isOpen());
}

// A link at the folder's name is refused, and nothing is changed through it:
// the folder it points at keeps its mode.
TEST(PrivateFolder, ALinkInTheFoldersPlaceIsNeverFollowed) {
    ScratchFolder scratch;
    const std::string target = scratch / "target";
    std::filesystem::create_directory(target);
    ::chmod(target.c_str(), 0755);
    std::filesystem::create_directory_symlink(target, scratch / "ours");
    const PrivateFolder made = PrivateFolder::make(scratch / "ours");
    EXPECT_FALSE(made.isOpen());
    EXPECT_EQ(made.problem(), "is a link");
    // The target's mode and contents are untouched.
    EXPECT_EQ(modeOf(target), 0755u);
    EXPECT_TRUE(std::filesystem::is_empty(target));
}

// Whoever may write in the folder's parent can swap the checked folder for a
// link at any moment: the lock and the socket still go into the folder that
// was checked, and nothing into the link's target.
TEST(PrivateFolder, AFolderSwappedForALinkAfterTheCheckGetsTheFilesNotTheLinksTarget) {
    ScratchFolder scratch;
    const std::string name = scratch / "lumaret-1000";
    const std::string decoy = scratch / "decoy";
    const std::string movedAway = scratch / "moved-away";
    std::filesystem::create_directory(decoy);
    const PrivateFolder folder = PrivateFolder::make(name);
    ASSERT_TRUE(folder.isOpen()) << folder.problem();

    // After the check, the real folder moves away and a link to the decoy takes its name.
    std::filesystem::rename(name, movedAway);
    std::filesystem::create_directory_symlink(decoy, name);

    const InstanceLock lock(folder, "lumaret.lock");
    EXPECT_EQ(lock.state(), InstanceLock::State::held) << lock.problem();
    // The socket path is built through the held descriptor, not through the folder's name.
    const auto socket = UnixSocket::listen(folder.pathThroughDescriptor("lumaret.socket"), 4);
    ASSERT_TRUE(socket);
    EXPECT_TRUE(UnixSocket::connect(folder.pathThroughDescriptor("lumaret.socket"),
                                    std::chrono::milliseconds(1000)));
    EXPECT_EQ(describePathEntry(folder.fd(), "lumaret.socket"), "a socket");

    // Nothing landed in the decoy; both files are in the moved folder with owner-only modes.
    EXPECT_TRUE(std::filesystem::is_empty(decoy));
    EXPECT_EQ(describePathEntry(movedAway + "/lumaret.lock"), "a file");
    EXPECT_EQ(describePathEntry(movedAway + "/lumaret.socket"), "a socket");
    EXPECT_EQ(modeOf(movedAway + "/lumaret.lock"), 0600u);
    EXPECT_EQ(modeOf(movedAway + "/lumaret.socket"), 0600u);
    // Removal also goes through the descriptor and deletes the socket from the moved folder.
    EXPECT_TRUE(UnixSocket::removeSocketFile(folder.pathThroughDescriptor("lumaret.socket")));
    EXPECT_EQ(describePathEntry(movedAway + "/lumaret.socket"), "");
}

} // namespace
} // namespace lumaret

/*
 * Checks LinuxUdevRuleFolders, which decides whether a rule file is in effect by looking through
 * rule folders in order. The first folder holding a file of that name decides. An empty file, a
 * link to /dev/null or a dangling link masks the rule, while a link to a non-empty rule counts.
 * Names that reach outside the folders are rejected, and the disk is read again on each query.
 */
#include "Platform/Input/LinuxUdevRuleFolders.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace lumaret::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* rule = "70-lumaret-uinput.rules";

// Four rule folders of a scratch machine, in udev's order.
class UdevRuleFoldersTest : public ::testing::Test {
protected:
    // Creates a scratch root with four folders, added to the list in search order.
    UdevRuleFoldersTest() {
        char path[] = "/tmp/lumaret-rules-XXXXXX";
        root = ::mkdtemp(path);
        for (const char* name : {"etc", "run", "prefix", "usr"}) {
            folders.push_back(root + "/" + name);
            fs::create_directory(folders.back());
        }
    }
    // Removes the whole scratch tree after each test.
    ~UdevRuleFoldersTest() override { fs::remove_all(root); }

    void write(const std::string& folder, const std::string& text) {
        std::ofstream(folder + "/" + rule) << text;
    }

    std::string root;
    std::vector<std::string> folders;
};

TEST_F(UdevRuleFoldersTest, ARuleCountsWhereUdevWouldReadIt) {
    const LinuxUdevRuleFolders rules(folders);
    EXPECT_FALSE(rules.installed(rule)) << "in no folder";

    write(folders[3], "KERNEL==\"uinput\"\n");
    EXPECT_TRUE(rules.installed(rule)) << "in the last folder, looked at afresh";
    EXPECT_FALSE(rules.installed("70-lumaret-touchpad.rules")) << "another name";
    // A name with a path step is refused even though a file exists at that path.
    EXPECT_FALSE(rules.installed("../usr/70-lumaret-uinput.rules")) << "outside the folders";

    // An earlier folder's file of that name is the one udev reads.
    fs::create_symlink("/dev/null", folders[0] + "/" + rule);
    EXPECT_FALSE(rules.installed(rule)) << "masked by a link to /dev/null";
    fs::remove(folders[0] + "/" + rule);
    write(folders[1], "");
    EXPECT_FALSE(rules.installed(rule)) << "masked by an empty file";
    fs::remove(folders[1] + "/" + rule);
    // The link in the third folder now decides, and it points at the real rule in the fourth.
    fs::create_symlink(folders[3] + "/" + rule, folders[2] + "/" + rule);
    EXPECT_TRUE(rules.installed(rule)) << "a link to the rule";
    fs::remove(folders[3] + "/" + rule);
    EXPECT_FALSE(rules.installed(rule)) << "a dangling link";

    // With no folders, or only a folder that does not exist, nothing is installed.
    EXPECT_FALSE(LinuxUdevRuleFolders({}).installed(rule));
    EXPECT_FALSE(LinuxUdevRuleFolders({root + "/none"}).installed(rule));
}

// The fault: the folder of an installation under another prefix (~/.local)
// counted, though udev never reads it. Order matters: an earlier file masks.
TEST(UdevRuleFolders, OnlyTheFoldersUdevReadsCountInItsOrder) {
    // The exact list and its order are what is checked.
    EXPECT_EQ(LinuxUdevRuleFolders::systemFolders(),
              (std::vector<std::string>{"/etc/udev/rules.d", "/run/udev/rules.d",
                                        "/usr/local/lib/udev/rules.d", "/usr/lib/udev/rules.d",
                                        "/lib/udev/rules.d"}));
}

} // namespace
} // namespace lumaret::test

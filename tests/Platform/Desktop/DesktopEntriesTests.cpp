/*
 * Tests the reading of desktop entry files and the lookups built on them. DesktopEntry::parse
 * turns one file's text into a name, icon and window class, or gives nothing for entries that do
 * not count. DesktopEntries searches the applications subfolder of each data folder in order to
 * resolve ids and running application names. dataFoldersFromEnvironment derives those data folders
 * from the XDG variables. DesktopApplicationDirectory wraps a DesktopEntries to give entry paths
 * and icons.
 */
#include "Platform/Desktop/DesktopApplicationDirectory.h"
#include "Platform/Desktop/DesktopEntries.h"

#include "tests/Platform/Process/ScratchFolder.h"
#include "tests/Support/BlockingGuard.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace lumaret {
namespace {

using testing::ScopedEnvironment;
using testing::ScratchFolder;

// Only keys in the [Desktop Entry] group count. Spaces around '=' are trimmed, \s becomes a space,
// the localized Name[fr] is ignored, Icon loses its trailing \r, and the action group's Name and
// Icon are skipped.
TEST(DesktopEntry, ReadsTheDesktopEntryGroupOnly) {
    const auto entry = DesktopEntry::parse("# comment\n"
                                           "[Desktop Entry]\n"
                                           "Type=Application\n"
                                           "Name = Text\\sEditor\n"
                                           "Name[fr]=Éditeur\n"
                                           "Icon=org.example.Editor\r\n"
                                           "StartupWMClass=Editor\n"
                                           "[Desktop Action New]\n"
                                           "Name=New Window\n"
                                           "Icon=other\n");
    ASSERT_TRUE(entry);
    EXPECT_EQ(*entry, (DesktopEntry{"Text Editor", "org.example.Editor", "Editor"}));
}

// The name is cut before the two-byte é rather than through it, so no partial UTF-8 sequence is
// left; the icon, plain ASCII, is cut at exactly longestIcon bytes.
TEST(DesktopEntry, LongValuesAreCutAtACharacter) {
    // 255 single bytes, then a two-byte letter that would end past the bound.
    const std::string name = std::string(255, 'n') + "\xC3\xA9" + std::string(204'800, 'x');
    const auto entry = DesktopEntry::parse("[Desktop Entry]\nType=Application\nName=" + name +
                                           "\nIcon=" + std::string(100'000, 'i') + "\n");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, std::string(255, 'n'));
    EXPECT_EQ(entry->icon.size(), DesktopEntry::longestIcon);
}

// Type must be Application and Hidden=true drops the entry. Keys before any group header do not
// count, and empty text gives nothing. Name and Icon are not required.
TEST(DesktopEntry, OnlyVisibleApplicationsCount) {
    EXPECT_FALSE(DesktopEntry::parse("[Desktop Entry]\nType=Link\nName=Site\n"));
    EXPECT_FALSE(DesktopEntry::parse("[Desktop Entry]\nType=Application\nHidden=true\n"));
    EXPECT_FALSE(DesktopEntry::parse("Type=Application\nName=No group\n"));
    EXPECT_FALSE(DesktopEntry::parse(""));
    EXPECT_TRUE(DesktopEntry::parse("[Desktop Entry]\nType=Application\n"));
}

// The fixture defines the same id in the home and the system folder, an entry with StartupWMClass,
// one nested in a subfolder, and a file that is not a .desktop file.
class DesktopEntriesTest : public ::testing::Test {
protected:
    DesktopEntriesTest() {
        folder.write("home/applications/org.example.Editor.desktop",
                     "[Desktop Entry]\nType=Application\nName=Mine\nIcon=mine\n");
        folder.write("system/applications/org.example.Editor.desktop",
                     "[Desktop Entry]\nType=Application\nName=System\nIcon=system\n");
        folder.write(
            "system/applications/firefox-esr.desktop",
            "[Desktop Entry]\nType=Application\nName=Browser\nStartupWMClass=Firefox-esr\n");
        folder.write("system/applications/kde4/okular.desktop",
                     "[Desktop Entry]\nType=Application\nName=Viewer\n");
        folder.write("system/applications/notes.txt", "not an entry");
    }

    ScratchFolder folder;
    // Folder order sets precedence, and the absent folder does not exist on disk.
    DesktopEntries entries{{folder / "home", folder / "system", folder / "absent"}};
};

TEST_F(DesktopEntriesTest, EarlierFoldersHideLaterOnes) {
    EXPECT_EQ(entries.pathForID("org.example.Editor"),
              folder / "home/applications/org.example.Editor.desktop");
}

// A nested entry's id joins its subfolder and file name with a dash, so kde4/okular.desktop is
// found only as kde4-okular. A .txt file and the empty id give nothing.
TEST_F(DesktopEntriesTest, IdsOfNestedEntriesUseDashes) {
    EXPECT_EQ(entries.pathForID("kde4-okular"), folder / "system/applications/kde4/okular.desktop");
    EXPECT_EQ(entries.pathForID("okular"), std::nullopt);
    EXPECT_EQ(entries.pathForID("notes"), std::nullopt);
    EXPECT_EQ(entries.pathForID(""), std::nullopt);
}

// The case-insensitive fallback still honours folder order, returning the home entry rather than
// the system one.
TEST_F(DesktopEntriesTest, IdsMatchIgnoringCaseWhenNoneMatchesExactly) {
    EXPECT_EQ(entries.pathForID("ORG.EXAMPLE.EDITOR"),
              folder / "home/applications/org.example.Editor.desktop");
}

// A running name resolves by exact id, then by id ignoring case, then by StartupWMClass ignoring
// case ("firefox-ESR"). A name with no entry is returned unchanged.
TEST_F(DesktopEntriesTest, RunningApplicationsMapToTheirEntries) {
    const std::pair<std::string, std::string> table[] = {
        {"org.example.Editor", "org.example.Editor"}, // application id
        {"Org.Example.Editor", "org.example.Editor"}, // window class in other case
        {"Firefox-esr", "firefox-esr"},               // StartupWMClass
        {"firefox-ESR", "firefox-esr"},
        {"xterm", "xterm"}, // no entry: the name itself
    };
    for (const auto& [running, id] : table)
        EXPECT_EQ(entries.identifierForApplication(running), id) << running;
}

// A FIFO named like an entry must yield no entry instead of waiting for a writer. A lookup for a
// name with no entry of its own reads every entry, FIFO included, and must still finish.
TEST_F(DesktopEntriesTest, AFifoAmongTheEntriesIsSkippedNotWaitedOn) {
    const std::string fifo = folder / "home/applications/org.example.Trap.desktop";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(runUnblocked(fifo, [&] { return DesktopEntry::read(fifo); }));
    // An application without an entry of its own has every entry read.
    EXPECT_EQ(runUnblocked(fifo, [&] { return entries.identifierForApplication("xterm"); }),
              "xterm");
}

// A relative XDG_DATA_HOME is ignored and HOME/.local/share is used instead. Relative and empty
// parts of XDG_DATA_DIRS are dropped, and an empty XDG_DATA_DIRS falls back to /usr/local/share
// and /usr/share.
TEST(DesktopEntries, DataFoldersFollowTheEnvironment) {
    ScopedEnvironment home("HOME", "/home/someone");
    {
        ScopedEnvironment dataHome("XDG_DATA_HOME", "relative/ignored");
        ScopedEnvironment dataDirs("XDG_DATA_DIRS", "/opt/share:relative::/usr/share");
        EXPECT_EQ(
            DesktopEntries::dataFoldersFromEnvironment(),
            (std::vector<std::string>{"/home/someone/.local/share", "/opt/share", "/usr/share"}));
    }
    ScopedEnvironment dataHome("XDG_DATA_HOME", "/data");
    ScopedEnvironment dataDirs("XDG_DATA_DIRS", "");
    EXPECT_EQ(DesktopEntries::dataFoldersFromEnvironment(),
              (std::vector<std::string>{"/data", "/usr/local/share", "/usr/share"}));
}

// The URL of an application is its entry file, whose Icon names the icon. An entry without an Icon
// key, or a path that does not exist, both give application-x-executable.
TEST_F(DesktopEntriesTest, TheDirectoryGivesEntryFilesAndIcons) {
    DesktopApplicationDirectory directory(entries);
    const auto url = directory.urlForApplication("org.example.Editor");
    ASSERT_TRUE(url);
    EXPECT_EQ(directory.iconForFile(*url), AppIcon{"mine"});
    // An entry without an icon, or a file that is gone, shows the generic icon.
    EXPECT_EQ(directory.iconForFile(folder / "system/applications/firefox-esr.desktop"),
              AppIcon{"application-x-executable"});
    EXPECT_EQ(directory.iconForFile(folder / "gone.desktop"), AppIcon{"application-x-executable"});
}

} // namespace
} // namespace lumaret

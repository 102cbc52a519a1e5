/*
 * Exercises JsonFileDefaults, which keeps keyed values as one JSON object in a file and writes
 * data as an object {"$data": base64}. Saves go through a temporary file beside the target, which
 * then replaces it. The tests cover reading back in a new store, folder and file permissions, and
 * foreign JSON values written back unchanged. They also cover size and nesting bounds, symlinked
 * files, and keeping unreadable or duplicate-name files aside as numbered .corrupt copies before
 * the first rewrite. Further tests handle leftover temporaries, failed saves that change neither
 * memory nor disk, concurrent setters, and the default path. Each test gets its own temporary
 * folder and a log capture, so messages can be counted.
 */
#include "Platform/Defaults/JsonFileDefaults.h"
#include "Platform/Log/CapturingLogSink.h"
#include "TemporaryFolder.h"
#include "tests/Support/BlockingGuard.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>
#include <vector>

namespace lumaret {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The fixture gives each test a fresh temporary folder and a log capture. file() lies one folder
// below it, so the store must create that folder itself unless writeFile did.
class JsonFileDefaultsTest : public ::testing::Test {
protected:
    fs::path file() const { return folder.path() / "lumaret" / "defaults.json"; }

    // Returns the sorted names in the file's folder. Tests use it to assert that no temporary or
    // extra file stays beside the defaults file.
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(file().parent_path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Puts raw text in place without going through the store. This simulates a file left by an
    // earlier run or by another program.
    void writeFile(const std::string& text) const {
        fs::create_directories(file().parent_path());
        writeText(file(), text);
    }

    TemporaryFolder folder;
    ScopedLogCapture capture;
};

// The first store lives in its own scope, so the second must read every value back from disk,
// including an empty byte array.
TEST_F(JsonFileDefaultsTest, ValuesSurviveANewStore) {
    {
        JsonFileDefaults defaults(file());
        // A key that was never set yields an empty optional.
        EXPECT_FALSE(defaults.object("anything"));
        ASSERT_TRUE(defaults.setBool("onboardingShown", true));
        ASSERT_TRUE(defaults.setString("settingsLastPage", "edges"));
        ASSERT_TRUE(defaults.setData("settings", Bytes{0, 1, 0xfe, 0xff}));
        ASSERT_TRUE(defaults.setData("empty", Bytes{}));
    }
    JsonFileDefaults reread(file());
    EXPECT_EQ(reread.object("onboardingShown"), DefaultsValue(true));
    EXPECT_EQ(reread.string("settingsLastPage"), "edges");
    EXPECT_EQ(reread.data("settings"), (Bytes{0, 1, 0xfe, 0xff}));
    EXPECT_EQ(reread.data("empty"), Bytes{});
    // An empty capture shows that none of these saves or reads took an error path.
    EXPECT_TRUE(capture.messages().empty());
}

// The "text" value looks like a data wrapper but is stored as a plain JSON string, and reading it
// back gives the string, not bytes. Only an object with a "$data" member counts as data.
TEST_F(JsonFileDefaultsTest, FileIsOneJsonObjectWithDataInBase64) {
    JsonFileDefaults defaults(file());
    ASSERT_TRUE(defaults.setBool("flag", false));
    ASSERT_TRUE(defaults.setString("text", "{\"$data\":\"AA==\"}"));
    ASSERT_TRUE(defaults.setData("blob", toBytes("foob")));
    // "foob" is stored as "Zm9vYg==", as in the base64 vectors.
    EXPECT_EQ(json::parse(readText(file())), (json{{"flag", false},
                                                   {"text", "{\"$data\":\"AA==\"}"},
                                                   {"blob", {{"$data", "Zm9vYg=="}}}}));
    EXPECT_EQ(JsonFileDefaults(file()).string("text"), "{\"$data\":\"AA==\"}");
}

// The store creates each missing folder with mode 0700 and the file with 0600. Masking st_mode
// with 07777 drops the file-type bits before comparing.
TEST_F(JsonFileDefaultsTest, CreatesAPrivateFolderAndFile) {
    JsonFileDefaults defaults(folder.path() / "a" / "b" / "defaults.json");
    ASSERT_TRUE(defaults.setBool("flag", true));
    struct stat info {};
    ASSERT_EQ(::stat((folder.path() / "a").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat((folder.path() / "a" / "b").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat(defaults.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(JsonFileDefaultsTest, RemoveRewritesTheFile) {
    JsonFileDefaults defaults(file());
    ASSERT_TRUE(defaults.setBool("a", true));
    ASSERT_TRUE(defaults.setBool("b", true));
    // Removing a key that was never set still succeeds. The file is then rewritten without "a",
    // and no temporary file is left behind.
    ASSERT_TRUE(defaults.remove("a"));
    EXPECT_TRUE(defaults.remove("never-set"));
    EXPECT_FALSE(defaults.object("a"));
    EXPECT_EQ(json::parse(readText(file())), (json{{"b", true}}));
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"defaults.json"});
}

// These values are ones the typed getters don't understand: malformed data wrappers, a number
// beyond signed 64 bits, and brackets and quotes inside strings. Each must be offered through
// jsonValue as its JSON text and written back equal after unrelated edits.
TEST_F(JsonFileDefaultsTest, ValuesOfOtherKindsAreOfferedAsJsonAndWrittenBackUnchanged) {
    const json others = json::parse(R"({"number": 3.25, "null": null, "array": [1, "x"],
                  "object": {"a": {"b": [true]}}, "badData": {"$data": "Zg="},
                  "dataNotString": {"$data": 5}, "dataAndMore": {"$data": "Zg==", "x": 1},
                  "big": 18446744073709551615, "negative": -7,
                  "brackets in text": {"}\"]": ["{", "\\", {"[": "\""}]}})");
    // Besides the foreign values, the file holds typed values plus "replaced" and "removed", which
    // the second half of the test changes.
    json stored = others;
    stored["good"] = {{"$data", "Zg=="}};
    stored["flag"] = true;
    stored["text"] = "t";
    stored["replaced"] = 1;
    stored["removed"] = {1, 2};
    writeFile(stored.dump());
    JsonFileDefaults defaults(file());
    // Present whatever their kind, as the JSON they are.
    for (const auto& [key, value] : others.items()) {
        ASSERT_TRUE(defaults.jsonValue(key)) << key;
        // The text is compared after parsing, so spacing and member order in the returned text
        // don't matter.
        EXPECT_EQ(json::parse(defaults.jsonValue(key)->text), value) << key;
        // None of these is data: a bad base64 string, a number under "$data", or a wrapper with
        // another member.
        EXPECT_FALSE(defaults.data(key)) << key;
    }
    EXPECT_EQ(defaults.data("good"), toBytes("f"));
    EXPECT_TRUE(defaults.boolValue("flag"));
    EXPECT_EQ(defaults.string("text"), "t");
    EXPECT_TRUE(capture.messages().empty());

    ASSERT_TRUE(defaults.setBool("new", true));
    ASSERT_TRUE(defaults.setString("replaced", "now a string"));
    ASSERT_TRUE(defaults.remove("removed"));
    json expected = others;
    expected["good"] = {{"$data", "Zg=="}};
    expected["flag"] = true;
    expected["text"] = "t";
    expected["new"] = true;
    expected["replaced"] = "now a string";
    // Every foreign value survives the three edits. Only "replaced" changes kind, and only
    // "removed" is gone.
    EXPECT_EQ(json::parse(readText(file())), expected);
    EXPECT_EQ(JsonFileDefaults(file()).string("replaced"), "now a string");
}

// setJson parses its text and stores the resulting value, so the file holds an object, not a
// string. Text that doesn't parse is refused and sets nothing.
TEST_F(JsonFileDefaultsTest, AJsonValueIsWrittenAsItselfAndTextThatIsNotJsonIsRefused) {
    JsonFileDefaults defaults(file());
    ASSERT_TRUE(defaults.setJson("record", R"({"b": [1, 2.5], "a": "x"})"));
    // The comparison is made after parsing, because the written member order can differ from the
    // input's.
    EXPECT_EQ(json::parse(readText(file()))["record"], json::parse(R"({"a": "x", "b": [1, 2.5]})"));
    EXPECT_FALSE(defaults.setJson("broken", "{\"a\": "));
    EXPECT_FALSE(defaults.object("broken"));
    EXPECT_EQ(json::parse(JsonFileDefaults(file()).jsonValue("record")->text),
              json::parse(R"({"a": "x", "b": [1, 2.5]})"));
}

// A save whose whole file would exceed largestFile is refused before the disk is touched. The
// earlier content stays, and exactly one message is logged.
TEST_F(JsonFileDefaultsTest, ASaveBeyondTheReadableSizeIsRefusedAndTheFileKept) {
    JsonFileDefaults defaults(file());
    ASSERT_TRUE(defaults.setString("name", "kept"));
    const std::string before = readText(file());
    capture.sink().clear();
    // The whole file would pass the bound that the next start reads.
    EXPECT_FALSE(defaults.setString("huge", std::string(JsonFileDefaults::largestFile - 20, 'x')));
    EXPECT_FALSE(defaults.object("huge"));
    EXPECT_EQ(readText(file()), before);
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_NE(capture.messages()[0].find("more than a defaults file may hold"), std::string::npos);
    // Right at the bound it is written, and read back at the next start.
    const std::size_t overhead = json{{"huge", ""}, {"name", "kept"}}.dump(2).size() + 1;
    const std::string fits(JsonFileDefaults::largestFile - overhead, 'x');
    ASSERT_TRUE(defaults.setString("huge", fits));
    // The file lands exactly on the bound and is read back, so the limit is inclusive for both
    // saving and reading.
    EXPECT_EQ(fs::file_size(file()), JsonFileDefaults::largestFile);
    EXPECT_EQ(JsonFileDefaults(file()).string("huge"), fits);
}

// The file is a relative symlink into a dotfiles folder. Saving must rewrite the target, keep the
// link, and leave no regular file in its place.
TEST_F(JsonFileDefaultsTest, ALinkedFileIsWrittenThroughToItsTarget) {
    const fs::path dotfiles = folder.path() / "dotfiles";
    fs::create_directories(dotfiles);
    fs::create_directories(file().parent_path());
    writeText(dotfiles / "defaults.json", R"({"flag": true})");
    fs::create_symlink("../dotfiles/defaults.json", file());

    JsonFileDefaults defaults(file());
    EXPECT_TRUE(defaults.boolValue("flag"));
    ASSERT_TRUE(defaults.setString("text", "t"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file())));
    EXPECT_EQ(json::parse(readText(dotfiles / "defaults.json")),
              (json{{"flag", true}, {"text", "t"}}));
    // Only the link remains in the store's folder, with no temporary beside it.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"defaults.json"});
    struct stat info {};
    ASSERT_EQ(::stat((dotfiles / "defaults.json").c_str(), &info), 0);
    // The link's target also ends up with mode 0600.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// keepAside copies one key's value into file + ".<key>.corrupt". A second call on the same key
// must not add a ".1" copy.
TEST_F(JsonFileDefaultsTest, AnUnusableValueIsKeptAsideBesideTheFile) {
    const std::string text = R"({"settings": {"$data": "!!!"}, "../escape": 1})";
    writeFile(text);
    JsonFileDefaults defaults(file());
    ASSERT_TRUE(defaults.keepAside("settings"));
    ASSERT_TRUE(defaults.keepAside("settings"));
    EXPECT_EQ(json::parse(readText(file().string() + ".settings.corrupt")),
              json::parse(R"({"$data": "!!!"})"));
    EXPECT_FALSE(fs::exists(file().string() + ".settings.corrupt.1")) << "kept once";
    // A key that would name another place is not used for a file name.
    EXPECT_FALSE(defaults.keepAside("../escape"));
    // keepAside never rewrites the main file, whether it succeeded or refused.
    EXPECT_EQ(readText(file()), text);
}

TEST_F(JsonFileDefaultsTest, AFileTooLargeOrTooDeepIsUnreadableKeptAsideAndLogged) {
    const std::string deep = std::string(JsonFileDefaults::deepestNesting, '[') + "1" +
                             std::string(JsonFileDefaults::deepestNesting, ']');
    // Each case is otherwise valid JSON, so only a bound trips: padding of largestFile spaces,
    // arrays nested one level past deepestNesting inside the outer object, and a megabyte of
    // opening brackets. Each is handled like an unparsable file: reads are empty, one "could not
    // be read" message is logged, and the first save moves the text to .corrupt.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"padded past the size bound",
         "{\"flag\": true" + std::string(JsonFileDefaults::largestFile, ' ') + "}"},
        {"a valid value nested too deep", "{\"flag\": true, \"deep\": " + deep + "}"},
        {"nothing but opening brackets", std::string(1 << 20, '[')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder, so its copy gets the plain .corrupt name instead
        // of a number taken after an earlier case's copy.
        fs::remove_all(file().parent_path());
        capture.sink().clear();
        writeFile(c.text);

        JsonFileDefaults defaults(file());
        EXPECT_FALSE(defaults.object("flag"));
        ASSERT_EQ(capture.messages().size(), 1u);
        // rfind with position 0 checks that the message starts with this text.
        EXPECT_EQ(capture.messages()[0].rfind("defaults file could not be read", 0), 0u);

        ASSERT_TRUE(defaults.setBool("new", true));
        EXPECT_EQ(readText(file().string() + ".corrupt"), c.text);
        EXPECT_EQ(json::parse(readText(file())), (json{{"new", true}}));
    }
    // Brackets inside strings are text, not nesting.
    writeFile("{\"text\": \"" + std::string(1000, '[') + "\\\"{\"}");
    // The escaped quote doesn't end the string, so the value is 1000 '[' followed by a quote and a
    // brace.
    EXPECT_EQ(JsonFileDefaults(file()).string("text"), std::string(1000, '[') + "\"{");
}

// Opening a FIFO for reading blocks until a writer appears. The store must see that the path is
// not a regular file, answer empty and log once.
TEST_F(JsonFileDefaultsTest, AFifoInPlaceOfTheFileIsUnreadableNotWaitedOn) {
    fs::create_directories(file().parent_path());
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    const bool empty = runUnblocked(
        file().string(), [&] { return !JsonFileDefaults(file()).object("flag").has_value(); });
    EXPECT_TRUE(empty);
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_NE(capture.messages()[0].find("not a regular file"), std::string::npos);
}

// A name made of defaults.json.tmp. plus six characters marks a temporary left by an interrupted
// save, and such files are deleted when a store starts. The seven-character suffix, other names
// and the symlink are left in place.
TEST_F(JsonFileDefaultsTest, TemporaryFilesLeftByAKilledSaveGoAtStart) {
    writeFile(R"({"flag": true})");
    const fs::path folderPath = file().parent_path();
    for (const char* name : {"defaults.json.tmp.Ab3xYz", "defaults.json.tmp.000000"})
        writeText(folderPath / name, "{\"half\": ");
    // Not ours: other names, and a link that only looks like ours.
    for (const char* name : {"defaults.json.tmp.toolong7", "notes.tmp.abcdef", "defaults.json.bak"})
        writeText(folderPath / name, "x");
    fs::create_symlink("/nonexistent", folderPath / "defaults.json.tmp.linked");

    JsonFileDefaults defaults(file());
    EXPECT_TRUE(defaults.boolValue("flag"));
    ASSERT_TRUE(defaults.setBool("other", true));
    // Only the two six-character temporaries are gone, and the new save left none of its own.
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{
                                   "defaults.json", "defaults.json.bak", "defaults.json.tmp.linked",
                                   "defaults.json.tmp.toolong7", "notes.tmp.abcdef"}));
}

// An unreadable file here is broken JSON, a top-level array, a top-level string or an empty file.
// Reading keeps it in place, and the first save moves it to .corrupt.
TEST_F(JsonFileDefaultsTest, AnUnparsableFileIsKeptAsideBeforeTheFirstWrite) {
    for (const std::string bad : {"{\"flag\": tru", "[1, 2]", "\"text\"", ""}) {
        SCOPED_TRACE(bad);
        fs::remove_all(file().parent_path());
        capture.sink().clear();
        writeFile(bad);

        JsonFileDefaults defaults(file());
        EXPECT_FALSE(defaults.object("flag"));
        EXPECT_EQ(capture.messages().size(), 1u);
        EXPECT_EQ(readText(file()), bad); // reading leaves it alone

        ASSERT_TRUE(defaults.setBool("new", true));
        EXPECT_EQ(readText(file().string() + ".corrupt"), bad);
        EXPECT_EQ(json::parse(readText(file())), (json{{"new", true}}));
        ASSERT_TRUE(defaults.setBool("newer", true));
        EXPECT_EQ(folderEntries(),
                  (std::vector<std::string>{"defaults.json", "defaults.json.corrupt"}));
        // One message comes from the failed read and one from the copy kept aside. The second save
        // finds nothing left to keep and logs nothing.
        EXPECT_EQ(capture.messages().size(), 2u);
    }
}

// Each unreadable content gets its own copy: the plain .corrupt name first, then .corrupt.1 and
// .corrupt.2.
TEST_F(JsonFileDefaultsTest, AnOlderCorruptCopyIsNeverOverwritten) {
    writeFile("first");
    // Each temporary store's first save keeps the current content aside before writing its own.
    JsonFileDefaults(file()).setBool("a", true);
    writeFile("second");
    JsonFileDefaults(file()).setBool("a", true);
    writeFile("third");
    JsonFileDefaults(file()).setBool("a", true);
    EXPECT_EQ(readText(file().string() + ".corrupt"), "first");
    EXPECT_EQ(readText(file().string() + ".corrupt.1"), "second");
    EXPECT_EQ(readText(file().string() + ".corrupt.2"), "third");
}

// A name repeated in any object at any depth makes the store copy the file to .corrupt before its
// first rewrite. This includes a record member and a value nested in another program's member. A
// file without repeats is not copied.
TEST_F(JsonFileDefaultsTest, AFileWithANameWrittenTwiceIsCopiedAsideBeforeItIsRewritten) {
    const struct {
        const char* name;
        std::string text;
        bool copied;
    } cases[] = {
        {"a clean file", R"({"settings": {"enabled": false}, "other": [{"x": 1}, {"x": 2}]})",
         false},
        {"a name of the file twice", R"({"onboardingShown": false, "a": 1, "onboardingShown": 2})",
         true},
        {"a member of the record twice", R"({"settings": {"enabled": false, "enabled": true}})",
         true},
        {"a name twice deep in another program's value", R"({"other": [{"x": {"y": 1, "y": 2}}]})",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file().parent_path());
        writeFile(c.text);
        capture.sink().clear();

        JsonFileDefaults defaults(file());
        EXPECT_EQ(readText(file()), c.text); // reading leaves it alone
        ASSERT_TRUE(defaults.setBool("onboardingShown", true));
        // The second save of the same store doesn't copy again, so only the original text is kept.
        ASSERT_TRUE(defaults.setBool("later", true));
        // Once rewritten, the file has one of each name: a new reading copies nothing.
        ASSERT_TRUE(JsonFileDefaults(file()).setBool("latest", true));

        if (!c.copied) {
            EXPECT_EQ(folderEntries(), std::vector<std::string>{"defaults.json"});
            continue;
        }
        EXPECT_EQ(folderEntries(),
                  (std::vector<std::string>{"defaults.json", "defaults.json.corrupt"}));
        EXPECT_EQ(readText(file().string() + ".corrupt"), c.text);
        // The message names the copy by its file name alone, not its full path.
        EXPECT_EQ(capture.messages().back(), "defaults file with names written more than once "
                                             "kept as defaults.json.corrupt before it is "
                                             "rewritten");
    }
}

// A tool that puts the same file back before every launch: one copy of each
// content, whatever the number of launches.
TEST_F(JsonFileDefaultsTest, AFileKeptAsideOnceIsNotCopiedAgainAtEveryLaunch) {
    // When the same content was already kept as a copy, the store logs "already kept as" that copy
    // instead of adding another. Content that differs still gets a new number.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"a name written twice", R"({"onboardingShown": false, "onboardingShown": true})"},
        {"unparsable", "{\"flag\": tru"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file().parent_path());
        for (int launch = 0; launch < 5; ++launch) {
            writeFile(c.text);
            capture.sink().clear();
            ASSERT_TRUE(JsonFileDefaults(file()).setBool("later", true));
            // The first launch makes the copy, and each later launch only logs.
            if (launch > 0) {
                EXPECT_NE(capture.messages().back().find("already kept as defaults.json.corrupt"),
                          std::string::npos);
            }
        }
        EXPECT_EQ(folderEntries(),
                  (std::vector<std::string>{"defaults.json", "defaults.json.corrupt"}));
        EXPECT_EQ(readText(file().string() + ".corrupt"), c.text);
        // Another content is kept beside it, after the highest number taken.
        writeText(file().parent_path() / "defaults.json.corrupt.7", "older");
        // The trailing space makes the content differ. With .corrupt.7 present, the next number is
        // 8, so numbers below the highest are not reused.
        writeFile(c.text + " ");
        ASSERT_TRUE(JsonFileDefaults(file()).setBool("later", true));
        EXPECT_EQ(readText(file().string() + ".corrupt.8"), c.text + " ");
    }
}

// With .corrupt and .corrupt.1 through .corrupt.999 taken, the next copies still land at 1000 and
// 1001, and both saves succeed.
TEST_F(JsonFileDefaultsTest, AThousandOldCopiesNeverMakeASaveFail) {
    writeFile("first");
    // This makes the plain .corrupt copy, so the loop below fills the numbered names.
    JsonFileDefaults(file()).setBool("a", true);
    for (int i = 1; i < 1000; ++i)
        writeText(file().parent_path() / ("defaults.json.corrupt." + std::to_string(i)),
                  "copy " + std::to_string(i));
    const std::string twice = R"({"a": true, "a": false})";
    writeFile(twice);
    ASSERT_TRUE(JsonFileDefaults(file()).setBool("b", true));
    EXPECT_EQ(readText(file().string() + ".corrupt.1000"), twice);
    writeFile("unparsable");
    ASSERT_TRUE(JsonFileDefaults(file()).setBool("b", true));
    EXPECT_EQ(readText(file().string() + ".corrupt.1001"), "unparsable");
}

TEST_F(JsonFileDefaultsTest, AFileThatWasReadIsWrittenBackCompactlyWhereIndentedItWouldNotFit) {
    // Another program's member, compact: indented, each number would take a
    // line of its own and the file nearly four times the room.
    std::string numbers;
    // "0" followed by 1,199,999 copies of ",0" gives 2,399,999 characters, which stays under
    // largestFile as asserted below.
    for (int i = 0; i < 1'200'000; ++i)
        numbers += i == 0 ? "0" : ",0";
    writeFile(R"({"enabled":true,"other":[)" + numbers + "]}");
    ASSERT_LT(fs::file_size(file()), JsonFileDefaults::largestFile);

    JsonFileDefaults defaults(file());
    ASSERT_TRUE(defaults.setBool("enabled", false));
    // Indented, this file would pass the bound, so the store writes it compactly; the save
    // succeeds and logs nothing.
    EXPECT_LE(fs::file_size(file()), JsonFileDefaults::largestFile);
    JsonFileDefaults reread(file());
    EXPECT_FALSE(reread.boolValue("enabled"));
    // The returned text equals the compact original exactly, without spaces.
    EXPECT_EQ(reread.jsonValue("other"), JsonValue{"[" + numbers + "]"});
    EXPECT_TRUE(capture.messages().empty());
}

TEST_F(JsonFileDefaultsTest, AFailedWriteChangesNothingAndIsLogged) {
    // The folder cannot be made: a regular file stands where it should be.
    writeText(folder.path() / "blocked", "");
    // "blocked" is a regular file, so its lumaret subfolder cannot be created. The failed save
    // also leaves nothing set in memory.
    JsonFileDefaults defaults(folder.path() / "blocked" / "lumaret" / "defaults.json");
    EXPECT_FALSE(defaults.setBool("flag", true));
    EXPECT_FALSE(defaults.object("flag"));
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_EQ(capture.messages()[0].rfind("defaults not saved: creating the folder failed", 0), 0u);
    EXPECT_EQ(capture.sink().records()[0].category, "app");
}

// A non-empty directory takes the file's path, so renaming the temporary over it fails. Both the
// set and the remove must then fail, keep "old" in memory and delete their temporaries.
TEST_F(JsonFileDefaultsTest, AFailedReplaceRemovesTheTemporaryFileAndKeepsTheOldValues) {
    JsonFileDefaults defaults(file());
    ASSERT_TRUE(defaults.setString("kept", "old"));
    // Something that rename() cannot replace takes the file's place.
    fs::remove(file());
    fs::create_directories(file() / "occupied");

    EXPECT_FALSE(defaults.setString("kept", "new"));
    EXPECT_FALSE(defaults.remove("kept"));
    EXPECT_EQ(defaults.string("kept"), "old");
    EXPECT_TRUE(fs::is_directory(file() / "occupied"));
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"defaults.json"});
    // One message is logged for each of the two failed saves.
    EXPECT_EQ(capture.messages().size(), 2u);
}

// A value or key that is not valid UTF-8 is refused before any write, and each refusal is logged
// once.
TEST_F(JsonFileDefaultsTest, TextThatIsNotUtf8IsRefusedAndTheFileKept) {
    JsonFileDefaults defaults(file());
    ASSERT_TRUE(defaults.setString("name", "fine"));
    const std::string before = readText(file());
    EXPECT_FALSE(defaults.setString("name", "bad\xff"));
    EXPECT_FALSE(defaults.setBool("bad\xfe", true));
    EXPECT_EQ(defaults.string("name"), "fine");
    EXPECT_EQ(readText(file()), before);
    EXPECT_EQ(capture.messages().size(), 2u);
}

// An empty path makes reads empty and writes fail, with a single message logged in all.
TEST_F(JsonFileDefaultsTest, WithoutAPathReadsAreEmptyAndWritesFail) {
    JsonFileDefaults defaults{fs::path()};
    EXPECT_FALSE(defaults.object("flag"));
    EXPECT_FALSE(defaults.setBool("flag", true));
    EXPECT_EQ(capture.messages().size(), 1u);
}

// Four threads each set ten distinct keys on one store. All 40 must reach the file, so no save may
// drop another's change, and no temporary may remain.
TEST_F(JsonFileDefaultsTest, ConcurrentWritersAllLand) {
    JsonFileDefaults defaults(file());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i)
                EXPECT_TRUE(defaults.setBool("k" + std::to_string(t * 10 + i), true));
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(json::parse(readText(file())).size(), 40u);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"defaults.json"});
}

// XDG_CONFIG_HOME is used only when it is set, non-empty and absolute. Otherwise the path falls
// back to HOME/.config.
TEST(JsonFileDefaultsPath, FollowsTheXdgConfigFolderThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    for (const auto& c : {
             Case{"/cfg", "/home/u", "/cfg/lumaret/defaults.json"},
             Case{"relative/cfg", "/home/u", "/home/u/.config/lumaret/defaults.json"},
             Case{"", "/home/u", "/home/u/.config/lumaret/defaults.json"},
             Case{nullptr, "/home/u", "/home/u/.config/lumaret/defaults.json"},
         }) {
        // A nullptr value leaves the variable unset for this case, as the failure message's
        // "(unset)" shows.
        ScopedEnvironment xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(JsonFileDefaults::defaultPath(), fs::path(c.expected))
            << (c.xdg ? c.xdg : "(unset)");
    }
}

// With neither variable set, the home folder comes from the password database entry for the
// current user. The test is skipped when that entry has no home folder.
TEST(JsonFileDefaultsPath, WithoutHomeAsksThePasswordDatabase) {
    ScopedEnvironment xdg("XDG_CONFIG_HOME", nullptr);
    ScopedEnvironment home("HOME", nullptr);
    const passwd* entry = ::getpwuid(::getuid());
    if (entry == nullptr || entry->pw_dir == nullptr || *entry->pw_dir == '\0')
        GTEST_SKIP() << "this user has no home folder in the password database";
    EXPECT_EQ(JsonFileDefaults::defaultPath(),
              fs::path(entry->pw_dir) / ".config" / "lumaret" / "defaults.json");
}

} // namespace
} // namespace lumaret

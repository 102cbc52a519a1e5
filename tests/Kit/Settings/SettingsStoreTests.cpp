/*
 * Tests how LumaretSettings is kept in a UserDefaults store under one key. load only reads and
 * never writes. loadAtLaunch also writes a fresh record when none is usable, keeps an unusable
 * value aside first, and logs the members it had to pass over, up to a limit. On first launch the
 * layout depends on whether there is a keyboard backlight and whether any earlier-install key is
 * present. save writes the record as a JSON object, replacing older data forms; when it fails, it
 * leaves the stored record in place and logs an error.
 */
#include "Kit/Coding/SettingsCoding.h"
#include "Kit/LumaretSettings.h"
#include "Platform/Defaults/Base64.h"
#include "Platform/Defaults/JsonFileDefaults.h"
#include "Platform/Defaults/MemoryDefaults.h"
#include "Platform/Log/CapturingLogSink.h"

#include "tests/Platform/Defaults/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace lumaret {

namespace {

// Every test stores its record under this one key.
const std::string key = "settings";

// The record as stored: a JSON object, never data.
std::optional<LumaretSettings> storedRecord(const UserDefaults& defaults) {
    // Reads the value back as a decoded record, so tests compare records rather than text.
    const std::optional<JsonValue> stored = defaults.jsonValue(key);
    if (!stored)
        return std::nullopt;
    return LumaretSettings::decode(stored->text);
}

LumaretSettings withLayout(const ActionLayout& layout) {
    LumaretSettings settings;
    settings.layout = layout;
    return settings;
}

TEST(SettingsStore, FirstLaunchPicksTheLayoutAndStoresItAtOnce) {
    struct Case {
        const char* name;
        std::function<void(MemoryDefaults&)> prepare;
        bool keyboardBacklight;
        const ActionLayout& want;
    };
    // The standard layout is chosen only with a backlight and none of the earlier-install keys
    // present, whatever such a key holds; otherwise the other standard layout is chosen. A Boolean
    // under the settings key does not block the standard layout. A string there, even one holding
    // an encoded record, is not read as a record.
    const ActionLayout& standard = ActionLayout::standard();
    const ActionLayout& before = ActionLayout::standardBefore2026_11_10();
    const Case cases[] = {
        {"empty, backlight", {}, true, standard},
        {"empty, no backlight", {}, false, before},
        {"onboarding shown false", [](auto& d) { d.setBool("onboardingShown", false); }, true,
         before},
        {"login item set up", [](auto& d) { d.setBool("loginItemSetUp", true); }, true, before},
        {"last page only", [](auto& d) { d.setString("settingsLastPage", "apps"); }, true, before},
        {"unrelated key", [](auto& d) { d.setBool("somethingElse", true); }, true, standard},
        {"bool under the key", [](auto& d) { d.setBool(key, true); }, true, standard},
        {"string under the key",
         [](auto& d) { d.setString(key, *withLayout(ActionLayout::standard()).encode()); }, false,
         before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDefaults defaults;
        if (c.prepare)
            c.prepare(defaults);
        // Writes are counted from after prepare, so its own writes do not count.
        const int writesBefore = defaults.writeCount();

        // load works out the same record but must not store it.
        EXPECT_EQ(LumaretSettings::load(defaults, key, c.keyboardBacklight), withLayout(c.want));
        EXPECT_EQ(defaults.writeCount(), writesBefore);

        EXPECT_EQ(LumaretSettings::loadAtLaunch(defaults, key, c.keyboardBacklight),
                  withLayout(c.want));
        // loadAtLaunch stores the chosen record in exactly one write. A later launch therefore
        // gets the same layout even when the backlight answer changes.
        EXPECT_EQ(defaults.writeCount(), writesBefore + 1);
        EXPECT_EQ(storedRecord(defaults), withLayout(c.want));

        // The next launch reads the stored record back and writes nothing.
        EXPECT_EQ(LumaretSettings::loadAtLaunch(defaults, key, !c.keyboardBacklight),
                  withLayout(c.want));
        EXPECT_EQ(defaults.writeCount(), writesBefore + 1);
    }
}

TEST(SettingsStore, AStoredRecordIsReturnedAsStored) {
    MemoryDefaults defaults;
    LumaretSettings stored = withLayout(ActionLayout::standard());
    stored.slideSpeed = 2.1;
    stored.cornerShortcuts[Corner::topLeft] = "Night Mode";
    ASSERT_TRUE(stored.save(defaults, key));
    // A usable stored record reads back through both loaders with no further write.
    const int writes = defaults.writeCount();

    EXPECT_EQ(LumaretSettings::load(defaults, key, false), stored);
    EXPECT_EQ(LumaretSettings::loadAtLaunch(defaults, key, false), stored);
    EXPECT_EQ(defaults.writeCount(), writes);
}

TEST(SettingsStore, EachMemberPassedOverAtLaunchIsNamedInTheLog) {
    const struct {
        std::string record;
        std::vector<std::string> logged;
    } cases[] = {
        {R"({"slideSpeed":"fast","enabled":false})",
         {"stored settings: member \"slideSpeed\" could not be read; its default is used"}},
        {R"({"enabled":1,"layout":[],"edgeWidth":"huge","haptics":"yes","hapticStrength":2,)"
         R"("holdPointer":{},"appRules":{},"cornerShortcuts":{"topLeft":3},"spans":5,)"
         R"("magicTrackpad":"no"})",
         {"stored settings: member \"enabled\" could not be read; its default is used",
          "stored settings: member \"layout\" could not be read; its default is used",
          "stored settings: member \"edgeWidth\" could not be read; its default is used",
          "stored settings: member \"haptics\" could not be read; its default is used",
          "stored settings: member \"hapticStrength\" could not be read; its default is used",
          "stored settings: member \"holdPointer\" could not be read; its default is used",
          "stored settings: member \"appRules\" could not be read; its default is used",
          "stored settings: member \"cornerShortcuts\" could not be read; its default is used",
          "stored settings: member \"spans\" could not be read; its default is used",
          "stored settings: member \"magicTrackpad\" could not be read; its default is used"}},
        {R"({"appRules":[{"bundleID":"a"},{"name":"b"}],"spans":{"left":{},"top":5,"x":1}})",
         {"stored settings: element 1 of \"appRules\" could not be read; it is left out",
          "stored settings: member \"top\" of \"spans\" could not be read; it is left out"}},
        {R"({"haptics":false,"haptics":true,"unknown":1,"unknown":2})",
         {"stored settings: member \"haptics\" appears more than once; the last one is used"}},
        // Absent, null, a number clamped, names of no member: read as they should be.
        {R"({"enabled":null,"slideSpeed":9,"other":"x"})", {}},
    };
    // A message names a member only when its value was present and unreadable. Null, a clamped
    // number and unknown names, even repeated ones, are not problems. Bad appRules elements are
    // named by index and bad spans entries by edge name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        MemoryDefaults defaults;
        defaults.setJson(key, c.record);
        ScopedLogCapture log;
        LumaretSettings::loadAtLaunch(defaults, key, true);
        EXPECT_EQ(log.messages(), c.logged);
        // The leniency itself is unchanged.
        EXPECT_EQ(LumaretSettings::load(defaults, key, true), *LumaretSettings::decode(c.record));
    }
}

TEST(SettingsStore, ALaunchLogsTheFirstFewProblemsAndCountsTheRest) {
    const auto badRules = [](int count) {
        std::string rules;
        for (int i = 0; i < count; ++i)
            rules += i == 0 ? "null" : ",null";
        return "[" + rules + "]";
    };
    // listedAtMost caps how many problems get a line of their own; the rest are counted in one
    // closing line.
    const std::size_t most = SettingsReadingProblems::listedAtMost;
    const struct {
        int badRules;
        bool repeated; // and "haptics" twice
        std::size_t unlisted;
    } cases[] = {
        {static_cast<int>(most), false, 0},
        {static_cast<int>(most), true, 1},
        {static_cast<int>(most) + 1, false, 1},
        {100000, true, 100000 - most + 1},
    };
    // Exactly listedAtMost bad rules leave nothing over. One more problem, either a bad rule or
    // the repeated haptics member found after the rules, adds the count line with 1. 100000 bad
    // rules plus the repeat leave 100000 - most + 1 unlisted.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.badRules);
        const std::string record = "{\"appRules\":" + badRules(c.badRules) +
                                   (c.repeated ? R"(,"haptics":true,"haptics":false)" : "") + "}";
        MemoryDefaults defaults;
        defaults.setJson(key, record);
        ScopedLogCapture log;
        LumaretSettings::loadAtLaunch(defaults, key, true);
        const auto messages = log.messages();
        // The listed lines are the first bad rules in order, and the summary line appears only
        // when something was left unlisted.
        ASSERT_EQ(messages.size(), most + (c.unlisted > 0 ? 1 : 0));
        EXPECT_EQ(messages.front(),
                  "stored settings: element 0 of \"appRules\" could not be read; it is left out");
        EXPECT_EQ(messages[most - 1], "stored settings: element " + std::to_string(most - 1) +
                                          " of \"appRules\" could not be read; it is left out");
        if (c.unlisted > 0) {
            EXPECT_EQ(messages.back(), "stored settings: " + std::to_string(c.unlisted) +
                                           " more problems, not listed one by one");
        }
    }
    // Counted, not put in words.
    const auto problems = settingsReadingProblems("{\"appRules\":" + badRules(50) + "}", 2);
    // The second argument sets the limit directly: 50 bad rules with a limit of 2 list 2 and count
    // the other 48.
    EXPECT_EQ(problems.listed.size(), 2u);
    EXPECT_EQ(problems.unlisted, 48u);
}

TEST(SettingsStore, AnUnusableValueIsKeptAsideAndLoggedBeforeTheFreshRecordIsWritten) {
    const struct {
        const char* name;
        DefaultsValue value;
    } cases[] = {
        {"data that does not decode", JsonValue{R"({"$data":"!!!"})"}},
        {"data that is a number", JsonValue{R"({"$data":5})"}},
        {"a number", JsonValue{"42"}},
        {"an array", JsonValue{"[]"}},
        {"a string", std::string("dark")},
        {"a Bool", true},
        {"data that is not JSON", toBytes("{not json")},
        {"data that is not an object", toBytes("[1]")},
    };
    // Each value that cannot yield a record is moved to keptAside(key) and replaced by a freshly
    // chosen record, with exactly one error logged. Such values include data that does not decode,
    // non-object JSON, a string and a Boolean.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDefaults defaults;
        defaults.set(key, c.value);
        // An earlier-install key selects the other standard layout, so the fresh record is
        // recognisable.
        defaults.setBool("onboardingShown", true);

        ScopedLogCapture capture;
        const LumaretSettings loaded = LumaretSettings::loadAtLaunch(defaults, key, true);
        EXPECT_EQ(loaded, withLayout(ActionLayout::standardBefore2026_11_10()));
        EXPECT_EQ(defaults.keptAside(key), c.value);
        EXPECT_EQ(storedRecord(defaults), loaded);
        const auto records = capture.sink().records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].level, LogLevel::error);
        EXPECT_NE(records[0].message.find("could not be read"), std::string::npos);
    }
}

TEST(SettingsStore, AnUnusableValueThatCannotBeKeptAsideStays) {
    MemoryDefaults defaults;
    defaults.setString(key, "dark");
    defaults.setFailWrites(true);
    const int writes = defaults.writeCount();
    ScopedLogCapture capture;
    // When writes fail, keeping the value aside fails too. The string stays where it was, the
    // defaults are returned for use, and two messages are logged.
    EXPECT_EQ(LumaretSettings::loadAtLaunch(defaults, key, true), LumaretSettings());
    EXPECT_EQ(defaults.writeCount(), writes);
    EXPECT_EQ(defaults.string(key), "dark");
    EXPECT_EQ(capture.messages().size(), 2u);
}

TEST(SettingsStore, ARecordOfAnEarlierVersionIsReadAndRewrittenAsJsonAtTheNextSave) {
    MemoryDefaults defaults;
    LumaretSettings earlier;
    earlier.slideSpeed = 1.7;
    earlier.cornerShortcuts[Corner::bottomLeft] = "Night Mode";
    defaults.setData(key, toBytes(*earlier.encode()));
    const int writes = defaults.writeCount();

    // A record stored as the raw bytes of its JSON is still read, but loadAtLaunch does not
    // rewrite it. The next save replaces the data with a JSON value.
    const LumaretSettings loaded = LumaretSettings::loadAtLaunch(defaults, key, true);
    EXPECT_EQ(loaded, earlier);
    EXPECT_EQ(defaults.writeCount(), writes);
    ASSERT_TRUE(loaded.save(defaults, key));
    EXPECT_FALSE(defaults.data(key));
    EXPECT_EQ(storedRecord(defaults), earlier);
}

TEST(SettingsStore, AnEarlierInstallKeyInTheFileCountsWhateverItsValue) {
    // In a defaults file, an earlier-install key counts even when its value is null, false, empty
    // or a data wrapper. Despite the backlight, it selects the other standard layout.
    for (const char* value : {"2", "[]", "{}", "null", "false", "\"\"", R"({"$data":5})"}) {
        SCOPED_TRACE(value);
        TemporaryFolder folder;
        writeText(folder.path() / "defaults.json",
                  std::string(R"({"onboardingShown": )") + value + "}");
        const JsonFileDefaults defaults(folder.path() / "defaults.json");
        EXPECT_EQ(LumaretSettings::load(defaults, key, true),
                  withLayout(ActionLayout::standardBefore2026_11_10()));
    }
}

TEST(SettingsStore, NamesWrittenTwiceInTheFileAreReportedAtLaunch) {
    // The file store reports top-level duplicates with a count and the names; the settings reader
    // reports duplicates inside the record. Both use the last occurrence, and the file message
    // comes first.
    const std::string repeatedHere =
        "defaults file: 1 name(s) written more than once (\"settings\"); the last of each is used";
    const std::string enabledTwice =
        "stored settings: member \"enabled\" appears more than once; the last one is used";
    const struct {
        const char* name;
        std::string file;
        std::vector<std::string> logged;
        bool enabled;
    } cases[] = {
        {"a clean file",
         R"({"settings": {"enabled": false, "layout": {"left": "volume"}}})",
         {},
         false},
        {"a member of the record twice",
         R"({"settings": {"enabled": false, "haptics": true, "enabled": true}})",
         {enabledTwice},
         true},
        {"the record twice",
         R"({"settings": {"enabled": true}, "x": 1, "settings": {"enabled": false}})",
         {repeatedHere},
         false},
        {"both",
         R"({"settings": {}, "settings": {"enabled": true, "enabled": false}})",
         {repeatedHere, enabledTwice},
         false},
        {"other names, with what a line cannot show",
         "{\"a\\u001b[2J\": 1, \"b\": [], \"a\\u001b[2J\": 2, \"b\": {}, \"settings\": {}}",
         {"defaults file: 2 name(s) written more than once (\"a\xEF\xBF\xBD[2J\", \"b\"); the "
          "last of each is used"},
         true},
    };
    // In the last case, a control character in a repeated name is not copied into the log line as
    // it stands, and the empty settings object leaves enabled at its default.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        writeText(folder.path() / "defaults.json", c.file);
        ScopedLogCapture log;
        JsonFileDefaults defaults(folder.path() / "defaults.json");
        EXPECT_EQ(LumaretSettings::loadAtLaunch(defaults, key, true).enabled, c.enabled);
        EXPECT_EQ(log.messages(), c.logged);
    }
}

TEST(SettingsStore, TheRecordInTheFileIsAReadableObjectAndAnEarlierBase64RecordIsRewritten) {
    TemporaryFolder folder;
    const auto file = folder.path() / "defaults.json";
    LumaretSettings earlier;
    earlier.slideSpeed = 1.7;
    // Written by an earlier version: the record as base64 data, beside a key
    // of a later version that must survive.
    writeText(file, R"({"settings": {"$data": ")" + base64Encode(toBytes(*earlier.encode())) +
                        R"("}, "later": [1, {"x": 2}]})");
    // The {"$data": base64} wrapper holds the encoded record as bytes. loadAtLaunch reads it
    // without writing. The save turns it into a plain JSON object, and the other key keeps its
    // value.
    JsonFileDefaults defaults(file);
    LumaretSettings loaded = LumaretSettings::loadAtLaunch(defaults, key, true);
    EXPECT_EQ(loaded, earlier);
    loaded.holdPointer = !loaded.holdPointer;
    ASSERT_TRUE(loaded.save(defaults, key));

    // The file is parsed with nlohmann::json directly, outside the store, so the object form and
    // the untouched neighbouring key are checked as actually written.
    const nlohmann::json stored = nlohmann::json::parse(readText(file));
    ASSERT_TRUE(stored["settings"].is_object());
    EXPECT_EQ(stored["settings"]["slideSpeed"], 1.7);
    EXPECT_EQ(stored["settings"]["holdPointer"], loaded.holdPointer);
    EXPECT_EQ(stored["later"], nlohmann::json::parse(R"([1, {"x": 2}])"));
    EXPECT_EQ(LumaretSettings::loadAtLaunch(defaults, key, true), loaded);
    // A new JsonFileDefaults on the same file reads the saved record, so the write reached the
    // file.
    EXPECT_EQ(LumaretSettings::load(JsonFileDefaults(file), key, true), loaded);
}

TEST(SettingsStore, LoadingTwiceWritesOnce) {
    MemoryDefaults defaults;
    LumaretSettings::load(defaults, key, true);
    LumaretSettings::load(defaults, key, true);
    EXPECT_EQ(defaults.writeCount(), 0);
    LumaretSettings::loadAtLaunch(defaults, key, true);
    // The second launch finds the record written by the first, so it writes nothing more.
    LumaretSettings::loadAtLaunch(defaults, key, true);
    EXPECT_EQ(defaults.writeCount(), 1);
}

TEST(SettingsStore, EarlierInstallKeysInOrder) {
    // These keys mark an earlier install whenever they are present, whatever they hold.
    EXPECT_EQ(
        LumaretSettings::earlierInstallKeys(),
        (std::array<std::string, 3>{"loginItemSetUp", "onboardingShown", "settingsLastPage"}));
}

TEST(SettingsStore, ARecordThatCannotBeWrittenLeavesTheStoredOneAndIsLogged) {
    const std::string secretName = "Call \xff Mum";
    const std::function<void(LumaretSettings&)> breakers[] = {
        [](auto& s) { s.slideSpeed = std::numeric_limits<double>::quiet_NaN(); },
        [](auto& s) { s.spans[Edge::left].end = std::numeric_limits<double>::infinity(); },
        [&](auto& s) { s.cornerShortcuts[Corner::topRight] = secretName; },
        [&](auto& s) {
            s.appRules.push_back({"com.example.call", secretName, true, {}});
        },
    };
    // Each breaker makes encoding fail, through a non-finite number or malformed text in a
    // shortcut or a rule name. save then returns false without writing, and the earlier record
    // stays. Exactly one error in category app is logged; it starts with the fixed prefix and does
    // not contain the offending text.
    for (const auto& breakRecord : breakers) {
        MemoryDefaults defaults;
        LumaretSettings good;
        good.holdPointer = false;
        ASSERT_TRUE(good.save(defaults, key));
        const int writes = defaults.writeCount();

        LumaretSettings bad = good;
        breakRecord(bad);
        ScopedLogCapture capture;
        EXPECT_FALSE(bad.save(defaults, key));
        EXPECT_EQ(defaults.writeCount(), writes);
        EXPECT_EQ(storedRecord(defaults), good);

        const auto records = capture.sink().records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].level, LogLevel::error);
        EXPECT_EQ(records[0].category, "app");
        EXPECT_TRUE(records[0].message.starts_with("settings not saved: ")) << records[0].message;
        EXPECT_EQ(records[0].message.find("Mum"), std::string::npos);
    }
}

TEST(SettingsStore, AStoreThatFailsToWriteIsReported) {
    MemoryDefaults defaults;
    defaults.setFailWrites(true);
    ScopedLogCapture capture;
    // A store whose writes fail makes save return false and log a fixed message. loadAtLaunch
    // still returns the record it chose, so it can be used.
    EXPECT_FALSE(LumaretSettings().save(defaults, key));
    EXPECT_EQ(capture.messages(),
              std::vector<std::string>{"settings not saved: the defaults could not be written"});
    // At launch the record is still returned for use.
    EXPECT_EQ(LumaretSettings::loadAtLaunch(defaults, key, true), LumaretSettings());
}

} // namespace
} // namespace lumaret

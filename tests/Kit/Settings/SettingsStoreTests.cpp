#include "Kit/LumaretSettings.h"
#include "Platform/Defaults/MemoryDefaults.h"
#include "Platform/Log/CapturingLogSink.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace lumaret {

namespace {

const std::string key = "settings";

std::optional<LumaretSettings> storedRecord(const UserDefaults& defaults) {
    const std::optional<Bytes> data = defaults.data(key);
    if (!data)
        return std::nullopt;
    return LumaretSettings::decode(toString(*data));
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
        const int writesBefore = defaults.writeCount();

        EXPECT_EQ(LumaretSettings::load(defaults, key, c.keyboardBacklight), withLayout(c.want));
        EXPECT_EQ(defaults.writeCount(), writesBefore);

        EXPECT_EQ(LumaretSettings::loadAtLaunch(defaults, key, c.keyboardBacklight),
                  withLayout(c.want));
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
    const int writes = defaults.writeCount();

    EXPECT_EQ(LumaretSettings::load(defaults, key, false), stored);
    EXPECT_EQ(LumaretSettings::loadAtLaunch(defaults, key, false), stored);
    EXPECT_EQ(defaults.writeCount(), writes);
}

TEST(SettingsStore, UnreadableDataStaysUntilTheNextSaveAndIsLogged) {
    MemoryDefaults defaults;
    defaults.setData(key, toBytes("{not json"));
    defaults.setBool("onboardingShown", true);
    const int writes = defaults.writeCount();

    ScopedLogCapture capture;
    const LumaretSettings loaded = LumaretSettings::loadAtLaunch(defaults, key, true);
    EXPECT_EQ(loaded, withLayout(ActionLayout::standardBefore2026_11_10()));
    EXPECT_EQ(defaults.writeCount(), writes);
    EXPECT_EQ(defaults.data(key), toBytes("{not json"));
    const auto records = capture.sink().records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, LogLevel::error);
    EXPECT_NE(records[0].message.find("could not be read"), std::string::npos);

    EXPECT_TRUE(loaded.save(defaults, key));
    EXPECT_EQ(storedRecord(defaults), loaded);
}

TEST(SettingsStore, LoadingTwiceWritesOnce) {
    MemoryDefaults defaults;
    LumaretSettings::load(defaults, key, true);
    LumaretSettings::load(defaults, key, true);
    EXPECT_EQ(defaults.writeCount(), 0);
    LumaretSettings::loadAtLaunch(defaults, key, true);
    LumaretSettings::loadAtLaunch(defaults, key, true);
    EXPECT_EQ(defaults.writeCount(), 1);
}

TEST(SettingsStore, EarlierInstallKeysInOrder) {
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
    EXPECT_FALSE(LumaretSettings().save(defaults, key));
    EXPECT_EQ(capture.messages(),
              std::vector<std::string>{"settings not saved: the defaults could not be written"});
    // At launch the record is still returned for use.
    EXPECT_EQ(LumaretSettings::loadAtLaunch(defaults, key, true), LumaretSettings());
}

} // namespace
} // namespace lumaret

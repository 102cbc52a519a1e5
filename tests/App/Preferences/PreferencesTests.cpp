/*
 * Tests Preferences over MemoryDefaults. setSettings bounds names from outside, stores the whole
 * settings under Preferences::key, publishes whether the save failed, and then hands the settings
 * to the apply callback. The fixture records each applied value in applied. Construction loads the
 * stored settings without applying them. An unchanged copy is published, but it is neither saved
 * nor applied.
 */
#include "Kit/Log.h"
#include "Kit/Published.h"

#include "App/Preferences.h"
#include "Platform/Defaults/MemoryDefaults.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumaret {
namespace {

class PreferencesTest : public ::testing::Test {
protected:
    MemoryDefaults defaults;
    std::vector<LumaretSettings> applied;
    // Each applied settings value is recorded in order, so tests can compare both the count and
    // the sequence.
    Preferences preferences{defaults, true, [this](const LumaretSettings& s) {
                                applied.push_back(s);
                            }};
};

TEST_F(PreferencesTest, NamesFromOutsideAreKeptToTheirBound) {
    // A desktop entry may name an application with 200 kB: sixteen such rules
    // once filled the defaults file past what it may hold.
    const std::string huge(204'800, 'n');
    LumaretSettings settings = preferences.settings();
    // The name begins with a two-byte UTF-8 sequence. Its kept form is those two bytes plus
    // longestName - 2 of the rest, so the bound counts bytes.
    settings.appRules.push_back({huge, "\xC3\xA9" + huge, true, {}});
    settings.cornerShortcuts[Corner::topLeft] = huge;
    preferences.setSettings(settings);
    const LumaretSettings& kept = preferences.settings();
    ASSERT_EQ(kept.appRules.size(), 1u);
    EXPECT_EQ(kept.appRules[0].bundleID.size(), LumaretSettings::longestName);
    EXPECT_EQ(kept.appRules[0].name, "\xC3\xA9" + huge.substr(0, LumaretSettings::longestName - 2));
    EXPECT_EQ(kept.cornerShortcuts.at(Corner::topLeft).size(), LumaretSettings::longestName);
    EXPECT_EQ(applied.back(), kept);
    // What was stored decodes to the bounded settings, not to the oversized ones passed in.
    EXPECT_EQ(LumaretSettings::decode(defaults.jsonValue(Preferences::key)->text), kept);
}

TEST_F(PreferencesTest, AFailedSaveIsPublishedUntilASaveSucceeds) {
    std::vector<bool> failures;
    auto watch = preferences.subscribeSaveFailed([&](const bool& f) { failures.push_back(f); });
    LumaretSettings settings = preferences.settings();
    // While writes fail, the change is still applied, and saveFailed stays true until a later save
    // succeeds.
    defaults.setFailWrites(true);
    settings.slideSpeed = 2.0;
    preferences.setSettings(settings);
    EXPECT_TRUE(preferences.saveFailed());
    EXPECT_EQ(applied.back(), settings) << "the running system follows the change";
    defaults.setFailWrites(false);
    settings.slideSpeed = 1.0;
    preferences.setSettings(settings);
    EXPECT_FALSE(preferences.saveFailed());
    EXPECT_EQ(failures, (std::vector<bool>{true, false}));
}

TEST_F(PreferencesTest, CreationLoadsWithoutApplying) {
    EXPECT_EQ(preferences.settings(), LumaretSettings());
    EXPECT_TRUE(applied.empty());
}

TEST_F(PreferencesTest, AnUnchangedCopyIsPublishedButNeitherSavedNorApplied) {
    // With the key removed, the store shows whether the unchanged copy was saved.
    defaults.remove(Preferences::key);
    std::vector<bool> published;
    auto watch =
        preferences.subscribe([&](const LumaretSettings& s) { published.push_back(s.enabled); });
    preferences.setSettings(preferences.settings());
    EXPECT_EQ(published.size(), 1u);
    EXPECT_TRUE(applied.empty());
    EXPECT_FALSE(defaults.object(Preferences::key).has_value());
}

TEST_F(PreferencesTest, EachChangeIsSavedWholeThenAppliedInOrder) {
    LumaretSettings a = preferences.settings();
    a.haptics = false;
    LumaretSettings b = a;
    b.slideSpeed = 2.0;
    preferences.setSettings(a);
    preferences.setSettings(b);
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied[0], a);
    EXPECT_EQ(applied[1], b);
    const auto stored = defaults.jsonValue(Preferences::key);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(LumaretSettings::decode(stored->text), b);

    // The next launch reads what was stored.
    Preferences next(defaults, true, nullptr);
    EXPECT_EQ(next.settings(), b);
}

} // namespace
} // namespace lumaret

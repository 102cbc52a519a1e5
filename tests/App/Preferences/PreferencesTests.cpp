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
    Preferences preferences{defaults, true, [this](const LumaretSettings& s) {
                                applied.push_back(s);
                            }};
};

TEST_F(PreferencesTest, CreationLoadsWithoutApplying) {
    EXPECT_EQ(preferences.settings(), LumaretSettings());
    EXPECT_TRUE(applied.empty());
}

TEST_F(PreferencesTest, AnUnchangedCopyIsPublishedButNeitherSavedNorApplied) {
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

/*
 * Checks the pure rules behind the panel pages: which row is hovered after enter and leave events,
 * how a menu choice is written into the settings record, how slider positions map to speeds, how
 * strength values round, when Restore is offered, and how the version line reads. The strength
 * setter is driven through the shared preview hooks, which record each tick id and can report the
 * actuator as failing so the fallback runs. The hooks are static, so the fixture resets them after
 * each test.
 */
#include "App/Preferences.h"
#include "App/UI/Panel/Pages/PageRules.h"
#include "Platform/Defaults/MemoryDefaults.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

namespace lumaret {
namespace {

TEST(RowHover, ALeaveClearsOnlyTheRegionItLeaves) {
    const auto right = PadRegion::edge(Edge::right);
    const auto left = PadRegion::edge(Edge::left);
    // The arguments are the current hover, the event's region and whether it is an enter; an enter
    // always takes its region, and a leave clears only a matching one.
    EXPECT_EQ(RowHover::next(std::nullopt, right, true), right);
    // From right to left, in both orders of the two events.
    EXPECT_EQ(RowHover::next(RowHover::next(right, right, false), left, true), left);
    // When the new row's enter arrives before the old row's leave, that leave names another region
    // and keeps the new hover.
    EXPECT_EQ(RowHover::next(RowHover::next(right, left, true), right, false), left);
    // Out of the rows altogether.
    EXPECT_EQ(RowHover::next(left, left, false), std::nullopt);
    // An edge and a corner are different regions.
    const auto corner = PadRegion::corner(Corner::topLeft);
    // Leaving the top edge while the top-left corner is hovered keeps the corner, because the two
    // regions compare unequal.
    EXPECT_EQ(RowHover::next(corner, PadRegion::edge(Edge::top), false), corner);
}

TEST(MainPageRules, AChoiceIsStoredAsAnEntryAndNoneIsKept) {
    LumaretSettings settings;
    settings.layout.edges.erase(Edge::top);
    EXPECT_FALSE(MainPageRules::assigned(settings.layout, Edge::top));
    EXPECT_EQ(MainPageRules::current(settings.layout, Edge::top), SlideAction::none);

    auto chosen = MainPageRules::choosing(settings, Edge::top, SlideAction::brightness);
    EXPECT_EQ(chosen.layout.edges.at(Edge::top), SlideAction::brightness);
    EXPECT_TRUE(MainPageRules::assigned(chosen.layout, Edge::top));

    // Choosing none writes an explicit none entry instead of erasing the key, yet assigned treats
    // it like a missing one.
    chosen = MainPageRules::choosing(chosen, Edge::top, SlideAction::none);
    ASSERT_TRUE(chosen.layout.edges.contains(Edge::top));
    EXPECT_EQ(chosen.layout.edges.at(Edge::top), SlideAction::none);
    EXPECT_FALSE(MainPageRules::assigned(chosen.layout, Edge::top));

    chosen = MainPageRules::choosing(chosen, Corner::bottomRight, CornerAction::lockScreen);
    EXPECT_EQ(chosen.layout.corners.at(Corner::bottomRight), CornerAction::lockScreen);
    // Choosing what is there already gives an equal record.
    EXPECT_EQ(MainPageRules::choosing(chosen, Corner::bottomRight, CornerAction::lockScreen),
              chosen);
}

TEST(FeelPageRules, TheSpeedSliderEndsAtExactlyTheRangeBounds) {
    // The ends land exactly on 0.7 and 2.8, and positions beyond them are clamped.
    EXPECT_EQ(FeelPageRules::speedForPosition(0), 0.7);
    EXPECT_EQ(FeelPageRules::speedForPosition(FeelPageRules::speedSteps), 2.8);
    EXPECT_EQ(FeelPageRules::speedForPosition(-5), 0.7);
    EXPECT_EQ(FeelPageRules::speedForPosition(FeelPageRules::speedSteps + 5), 2.8);
    EXPECT_EQ(FeelPageRules::positionForSpeed(0.7), 0);
    EXPECT_EQ(FeelPageRules::positionForSpeed(2.8), FeelPageRules::speedSteps);
    // Every position maps back to itself, and the default speed has one.
    for (int p = 0; p <= FeelPageRules::speedSteps; p += 7)
        EXPECT_EQ(FeelPageRules::positionForSpeed(FeelPageRules::speedForPosition(p)), p);
    // The default 1.4 only needs to return within 1e-12, since it is reached through its nearest
    // position.
    EXPECT_NEAR(FeelPageRules::speedForPosition(FeelPageRules::positionForSpeed(1.4)), 1.4, 1e-12);
    // Stored speeds outside the range sit at the ends.
    EXPECT_EQ(FeelPageRules::positionForSpeed(9), FeelPageRules::speedSteps);
    // A stored NaN sits at position 0.
    EXPECT_EQ(FeelPageRules::positionForSpeed(std::nan("")), 0);
}

TEST(FeelPageRules, StrengthValuesRoundHalfAwayAndClamp) {
    // Values round half away from zero and clamp to the three strengths: 0.49 is light, 0.5
    // medium, 1.5 strong, anything below zero light.
    const std::pair<double, HapticStrength> table[] = {
        {0, HapticStrength::light},   {-0.4, HapticStrength::light},
        {0.49, HapticStrength::light}, {0.5, HapticStrength::medium},
        {1, HapticStrength::medium},  {1.5, HapticStrength::strong},
        {7, HapticStrength::strong},  {-3, HapticStrength::light},
    };
    for (const auto& [value, strength] : table)
        EXPECT_EQ(FeelPageRules::strengthFor(value), strength) << value;
    LumaretSettings settings;
    settings.hapticStrength = HapticStrength::strong;
    EXPECT_EQ(FeelPageRules::strengthIndex(settings), 2.0);
}

class StrengthSetterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each tick id is recorded, and success is reported through actuatorWorks so a test can
        // force the fallback; levelChange counts fallbacks.
        FeelPageRules::preview().actuate = [this](std::int32_t id, std::optional<std::uint64_t>) {
            ticks.push_back(id);
            return actuatorWorks;
        };
        FeelPageRules::preview().levelChange = [this] { ++fallbacks; };
    }
    // The hooks capture this fixture, so they are reset before it is destroyed.
    void TearDown() override { FeelPageRules::resetPreviewForTesting(); }

    MemoryDefaults defaults;
    int saves = 0;
    Preferences prefs{defaults, true, [this](const LumaretSettings&) { ++saves; }};
    std::vector<std::int32_t> ticks;
    bool actuatorWorks = true;
    int fallbacks = 0;
};

TEST_F(StrengthSetterTest, ANewStrengthIsStoredAndTickedOnce) {
    FeelPageRules::setStrengthIndex(prefs, 2);
    EXPECT_EQ(prefs.settings().hapticStrength, HapticStrength::strong);
    EXPECT_EQ(ticks, std::vector<std::int32_t>{6});
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(fallbacks, 0);

    // The stored strength again: no write, no tick.
    FeelPageRules::setStrengthIndex(prefs, 1.6);
    // 1.6 rounds to 2, the strength already stored, so the setter neither saves nor ticks.
    EXPECT_EQ(ticks.size(), 1u);
    EXPECT_EQ(saves, 1);

    // -0.4 rounds to 0, light, which saves and ticks once more.
    FeelPageRules::setStrengthIndex(prefs, -0.4);
    EXPECT_EQ(prefs.settings().hapticStrength, HapticStrength::light);
    EXPECT_EQ(ticks, (std::vector<std::int32_t>{6, 3}));
}

TEST_F(StrengthSetterTest, WithoutATickingPadTheChangeHoldsAndTheFallbackPlays) {
    actuatorWorks = false;
    // The setting is stored even though the actuator fails, and the fallback runs once.
    FeelPageRules::setStrengthIndex(prefs, 0);
    EXPECT_EQ(prefs.settings().hapticStrength, HapticStrength::light);
    EXPECT_EQ(fallbacks, 1);
}

TEST(GeneralPageRules, RestoreIsOfferedOnlyAwayFromTheDefaults) {
    LumaretSettings settings;
    EXPECT_FALSE(GeneralPageRules::canRestore(settings));
    // Any field away from the default record enables Restore, here a span on the left edge.
    settings.spans[Edge::left] = EdgeSpan(0.2, 0.6);
    EXPECT_TRUE(GeneralPageRules::canRestore(settings));
    // A record of the older default layout differs from today's defaults.
    LumaretSettings older;
    // Restore compares with today's default record, so the older standard layout also offers it.
    older.layout = ActionLayout::standardBefore2026_11_10();
    EXPECT_TRUE(GeneralPageRules::canRestore(older));
}

TEST(AboutInfo, TheVersionLineShowsMissingPartsAsQuestionMarks) {
    EXPECT_EQ(AboutInfo::version("1.0", "7"), "1.0 (7)");
    // Each missing part becomes its own question mark.
    EXPECT_EQ(AboutInfo::version("1.0", std::nullopt), "1.0 (?)");
    EXPECT_EQ(AboutInfo::version(std::nullopt, std::nullopt), "? (?)");
    // This build's line carries the project's version.
    EXPECT_EQ(AboutInfo::version().rfind(LUMARET_VERSION " (", 0), 0u);
    EXPECT_TRUE(AboutInfo::rights().has_value());
}

} // namespace
} // namespace lumaret

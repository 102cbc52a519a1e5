#include "Kit/Coding/JsonCoding.h"
#include "Kit/Gesture/AppRule.h"
#include "Kit/LumaretSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumaret {
namespace {

std::vector<std::string> bundleIDs(const std::vector<AppRule>& rules) {
    std::vector<std::string> ids;
    for (const AppRule& rule : rules)
        ids.push_back(rule.bundleID);
    return ids;
}

const std::vector<std::string> presetIDs{"com.apple.QuickTimePlayerX", "com.colliderli.iina",
                                         "org.videolan.vlc",           "com.apple.Safari",
                                         "com.google.Chrome",          "company.thebrowser.Browser",
                                         "com.apple.Preview"};

AppRule safariScroll() {
    return {"com.apple.safari", "Safari", true, {{Edge::bottom, SlideAction::scroll}}};
}

TEST(AppPresets, SevenRulesAllOffOverridingTheBottomEdge) {
    const auto& all = AppPresets::all();
    EXPECT_EQ(bundleIDs(all), presetIDs);
    const std::vector<SlideAction> bottoms{
        SlideAction::scrub, SlideAction::scrub, SlideAction::scrub, SlideAction::tabs,
        SlideAction::tabs,  SlideAction::tabs,  SlideAction::zoom};
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_FALSE(all[i].enabled);
        EXPECT_EQ(all[i].edges, (std::map<Edge, SlideAction>{{Edge::bottom, bottoms[i]}}));
    }
    EXPECT_EQ(all[0].name, "QuickTime Player");
    EXPECT_EQ(all[5].name, "Arc");
}

TEST(AppPresets, LookupIgnoresCase) {
    EXPECT_EQ(AppPresets::preset("ORG.VIDEOLAN.VLC"), AppPresets::all()[2]);
    EXPECT_EQ(AppPresets::preset("com.example.none"), std::nullopt);
    EXPECT_EQ(AppPresets::preset("org.videolan.vl"), std::nullopt);
}

TEST(AppRule, MatchesTheFrontApplicationIgnoringASCIICase) {
    const AppRule rule = safariScroll();
    EXPECT_TRUE(rule.matches("com.apple.Safari"));
    EXPECT_TRUE(rule.matches("COM.APPLE.SAFARI"));
    EXPECT_FALSE(rule.matches(std::nullopt));
    EXPECT_FALSE(rule.matches("com.apple.Safari2"));
    EXPECT_FALSE(rule.matches(""));
    EXPECT_TRUE(equalsIgnoringCase("", ""));
    EXPECT_FALSE(equalsIgnoringCase("a@", "a`")); // neighbours of the letters do not fold
    EXPECT_FALSE(equalsIgnoringCase("[", "{"));
}

TEST(AppRules, MergedReplacesPresetsInPlaceAndAppendsTheRest) {
    const AppRule other{"com.example.player", "Player", true, {}};
    const AppRule otherAgain{"COM.EXAMPLE.PLAYER", "Player 2", true, {}};
    const AppRule secondSafari{"com.apple.SAFARI", "Second", true, {}};
    const auto merged =
        AppRules::merged({other, safariScroll(), otherAgain, secondSafari}, AppPresets::all());

    std::vector<std::string> want = presetIDs;
    want[3] = "com.apple.safari"; // the saved rule in its own letter case
    want.push_back("com.example.player");
    EXPECT_EQ(bundleIDs(merged), want);
    EXPECT_EQ(merged[3], safariScroll());
    EXPECT_EQ(merged[7], other);
    EXPECT_EQ(bundleIDs(AppRules::merged({}, AppPresets::all())), presetIDs);
}

TEST(AppRules, ActiveIsTheFirstEnabledMatch) {
    AppRule off = safariScroll();
    off.enabled = false;
    AppRule tabs = safariScroll();
    tabs.edges[Edge::bottom] = SlideAction::tabs;
    EXPECT_EQ(AppRules::active({off, tabs, safariScroll()}, "com.apple.Safari"), tabs);
    EXPECT_EQ(AppRules::active({off}, "com.apple.Safari"), std::nullopt);
    EXPECT_EQ(AppRules::active({tabs}, std::nullopt), std::nullopt);
}

TEST(ActionLayout, ApplyingARuleOverridesOnlyItsEdges) {
    const ActionLayout& layout = ActionLayout::standard();
    EXPECT_EQ(layout.applying(std::nullopt), layout);

    AppRule rule{"x", "x", false, {{Edge::top, SlideAction::none}}};
    ActionLayout applied = layout.applying(rule); // the switch is not consulted here
    EXPECT_EQ(applied.edges.at(Edge::top), SlideAction::none);
    EXPECT_EQ(applied.enabledEdges(), (EdgeSet{Edge::left, Edge::right, Edge::bottom}));
    EXPECT_EQ(applied.corners, layout.corners);

    rule.edges = {{Edge::left, SlideAction::zoom}};
    applied = ActionLayout({}, {}).applying(rule);
    EXPECT_EQ(applied.edges, rule.edges);
    EXPECT_TRUE(applied.corners.empty());
    EXPECT_EQ(layout.applying(AppRule{"x", "x", true, {}}), layout);
}

TEST(SettingsRules, WithoutSavedRulesTheLayoutIsUnchanged) {
    const LumaretSettings settings;
    EXPECT_EQ(bundleIDs(settings.allAppRules()), presetIDs);
    for (const std::string& front : presetIDs)
        EXPECT_EQ(settings.effectiveLayout(front), settings.layout);
    EXPECT_EQ(settings.effectiveLayout(std::nullopt), settings.layout);
}

TEST(SettingsRules, AnEnabledSavedRuleShapesTheEffectiveLayout) {
    LumaretSettings settings;
    settings.layout.corners[Corner::topLeft] = CornerAction::lockScreen;
    settings.appRules = {safariScroll()};

    const auto all = settings.allAppRules();
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all[3].bundleID, "com.apple.safari");

    const ActionLayout effective = settings.effectiveLayout("com.apple.Safari");
    EXPECT_EQ(effective.edges.at(Edge::bottom), SlideAction::scroll);
    EXPECT_EQ(effective.edges.at(Edge::left), settings.layout.edges.at(Edge::left));
    EXPECT_EQ(effective.corners, settings.layout.corners);
    EXPECT_EQ(settings.effectiveLayout(std::nullopt), settings.layout);
    EXPECT_EQ(settings.effectiveLayout("com.google.Chrome"), settings.layout);

    settings.appRules[0].enabled = false;
    EXPECT_EQ(settings.effectiveLayout("com.apple.Safari"), settings.layout);
}

TEST(SettingsRules, SavedRulesForOtherApplicationsFollowThePresetsInOrder) {
    LumaretSettings settings;
    settings.setRule({"com.example.b", "B", true, {{Edge::top, SlideAction::none}}});
    settings.setRule({"com.example.a", "A", true, {}});
    std::vector<std::string> want = presetIDs;
    want.push_back("com.example.b");
    want.push_back("com.example.a");
    EXPECT_EQ(bundleIDs(settings.allAppRules()), want);
    EXPECT_EQ(settings.effectiveLayout("com.example.b").enabledEdges(),
              (EdgeSet{Edge::left, Edge::right, Edge::bottom}));
    EXPECT_EQ(settings.effectiveLayout("com.example.a"), settings.layout);
}

TEST(SettingsRules, SetRuleForgetsRulesEqualToTheirPreset) {
    const AppRule preset = *AppPresets::preset("com.apple.Safari");
    LumaretSettings settings;
    settings.setRule({"com.example.first", "First", true, {}});
    settings.setRule(safariScroll());
    ASSERT_EQ(settings.appRules.size(), 2u);

    settings.setRule(preset);
    EXPECT_EQ(bundleIDs(settings.appRules), std::vector<std::string>{"com.example.first"});

    AppRule enabled = preset;
    enabled.enabled = true;
    settings.setRule({"com.example.last", "Last", true, {}});
    settings.setRule(enabled);
    EXPECT_EQ(settings.appRules.back(), enabled);

    AppRule otherCase = preset;
    otherCase.bundleID = "com.apple.SAFARI";
    settings.setRule(otherCase);
    EXPECT_EQ(
        bundleIDs(settings.appRules),
        (std::vector<std::string>{"com.example.first", "com.example.last", "com.apple.SAFARI"}));

    // Storing a rule taken from the record itself.
    settings.setRule(settings.appRules[0]);
    EXPECT_EQ(
        bundleIDs(settings.appRules),
        (std::vector<std::string>{"com.example.last", "com.apple.SAFARI", "com.example.first"}));
}

TEST(SettingsRules, RemoveRuleIgnoresCase) {
    LumaretSettings settings;
    settings.appRules = {{"com.apple.Preview", "Preview", true, {}},
                         {"com.example.keep", "Keep", true, {}},
                         {"com.apple.preview", "Again", false, {}}};
    settings.removeRule("COM.APPLE.PREVIEW");
    EXPECT_EQ(bundleIDs(settings.appRules), std::vector<std::string>{"com.example.keep"});
    const auto all = settings.allAppRules();
    EXPECT_EQ(all[6], *AppPresets::preset("com.apple.Preview"));
}

TEST(SettingsRules, RemoveRuleTakesAnIdentifierFromTheRecordItself) {
    LumaretSettings settings;
    settings.appRules = {{"a.gone", "Gone", true, {}},
                         {"a.keep", "Keep", true, {}},
                         {"A.KEEP", "Keep too", true, {}}};
    settings.removeRule(settings.appRules.front().bundleID);
    EXPECT_EQ(bundleIDs(settings.appRules), (std::vector<std::string>{"a.keep", "A.KEEP"}));
}

TEST(AppRuleCoding, ReadsLenientlyAndNeedsAnIdentifier) {
    struct Case {
        const char* json;
        std::optional<AppRule> want;
    };
    const Case cases[] = {
        {R"({"bundleID": "a.b", "name": "AB", "enabled": false, "edges": ["top", "zoom"]})",
         AppRule{"a.b", "AB", false, {{Edge::top, SlideAction::zoom}}}},
        {R"({"bundleID": "a.b"})", AppRule{"a.b", "a.b", true, {}}},
        {R"({"bundleID": "a.b", "name": 5, "enabled": "no", "edges": {"left": "tabs"}})",
         AppRule{"a.b", "a.b", true, {{Edge::left, SlideAction::tabs}}}},
        {R"({"bundleID": "a.b", "name": null, "enabled": null, "edges": ["left"]})",
         AppRule{"a.b", "a.b", true, {}}},
        {R"({"bundleID": "a.b", "edges": ["left", "tabs", "top", "Zoom", "x", "none"]})",
         AppRule{"a.b", "a.b", true, {{Edge::left, SlideAction::tabs}}}},
        {R"({"name": "No id"})", std::nullopt},
        {R"({"bundleID": null})", std::nullopt},
        {R"({"bundleID": 12})", std::nullopt},
        {R"(["a.b"])", std::nullopt},
        {R"("a.b")", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeJson<AppRule>(Json::parse(c.json)), c.want) << c.json;
}

TEST(AppRuleCoding, WritesMembersInOrder) {
    const AppRule rule{"a.b", "A \"B\"", false, {{Edge::left, SlideAction::tabs}}};
    EXPECT_EQ(encodeJson(rule).dump(),
              R"({"bundleID":"a.b","name":"A \"B\"","enabled":false,"edges":["left","tabs"]})");
    EXPECT_EQ(decodeJson<AppRule>(Json::parse(encodeJson(rule).dump())), rule);
}

} // namespace
} // namespace lumaret

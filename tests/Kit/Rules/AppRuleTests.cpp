/*
 * Tests per-application rules: the preset list, rule matching, merging and choosing rules,
 * applying a rule to a layout, the LumaretSettings methods built on these, and the JSON form of a
 * rule. Application ids are compared ignoring ASCII case throughout. A rule saved in
 * settings.appRules takes the place of the preset with the same id in allAppRules, and saved rules
 * for other ids follow the presets. effectiveLayout takes the first enabled rule matching the
 * front application and overrides only that rule's edges on settings.layout.
 */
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

// Desktop entry ids as Debian's packages install them.
const std::vector<std::string> presetIDs{"vlc",
                                         "mpv",
                                         "org.gnome.Totem",
                                         "io.github.celluloid_player.Celluloid",
                                         "firefox",
                                         "firefox-esr",
                                         "chromium",
                                         "google-chrome",
                                         "org.gnome.eog",
                                         "org.gnome.Loupe",
                                         "org.kde.gwenview",
                                         "org.gnome.Evince",
                                         "org.kde.okular"};

// An enabled rule for the id "Firefox", in a letter case different from the preset "firefox",
// binding the bottom edge to scroll.
AppRule safariScroll() {
    return {"Firefox", "Firefox", true, {{Edge::bottom, SlideAction::scroll}}};
}

TEST(AppPresets, PlayersBrowsersAndViewersAllOffOverridingTheBottomEdge) {
    const auto& all = AppPresets::all();
    EXPECT_EQ(bundleIDs(all), presetIDs);
    // Preset order is four players on scrub, four browsers on tabs and five viewers on zoom. Every
    // preset is disabled and binds the bottom edge only.
    const std::vector<SlideAction> bottoms{
        SlideAction::scrub, SlideAction::scrub, SlideAction::scrub, SlideAction::scrub,
        SlideAction::tabs,  SlideAction::tabs,  SlideAction::tabs,  SlideAction::tabs,
        SlideAction::zoom,  SlideAction::zoom,  SlideAction::zoom,  SlideAction::zoom,
        SlideAction::zoom};
    ASSERT_EQ(all.size(), bottoms.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_FALSE(all[i].enabled);
        EXPECT_EQ(all[i].edges, (std::map<Edge, SlideAction>{{Edge::bottom, bottoms[i]}}));
    }
    // A preset's display name is separate from its id, for example "Firefox ESR" for
    // "firefox-esr".
    EXPECT_EQ(all[0].name, "VLC");
    EXPECT_EQ(all[5].name, "Firefox ESR");
}

TEST(AppPresets, LookupIgnoresCase) {
    // Lookup ignores case but needs the whole id; "org.gnome.Tote", a prefix, finds nothing.
    EXPECT_EQ(AppPresets::preset("ORG.GNOME.TOTEM"), AppPresets::all()[2]);
    EXPECT_EQ(AppPresets::preset("com.example.none"), std::nullopt);
    EXPECT_EQ(AppPresets::preset("org.gnome.Tote"), std::nullopt);
}

TEST(AppRule, MatchesTheFrontApplicationIgnoringASCIICase) {
    const AppRule rule = safariScroll();
    EXPECT_TRUE(rule.matches("firefox"));
    EXPECT_TRUE(rule.matches("FIREFOX"));
    EXPECT_FALSE(rule.matches(std::nullopt));
    EXPECT_FALSE(rule.matches("firefox2"));
    // An empty front application never matches, even though two empty strings compare equal.
    EXPECT_FALSE(rule.matches(""));
    EXPECT_TRUE(equalsIgnoringCase("", ""));
    EXPECT_FALSE(equalsIgnoringCase("a@", "a`")); // neighbours of the letters do not fold
    // '[' and '{' differ by the same bit as 'A' and 'a', but are not letters, so they stay
    // different.
    EXPECT_FALSE(equalsIgnoringCase("[", "{"));
}

TEST(AppRules, MergedReplacesPresetsInPlaceAndAppendsTheRest) {
    const AppRule other{"com.example.player", "Player", true, {}};
    const AppRule otherAgain{"COM.EXAMPLE.PLAYER", "Player 2", true, {}};
    const AppRule secondSafari{"FIREFOX", "Second", true, {}};
    // The saved "Firefox" rule replaces the preset at index 4 in its own letter case. Of the two
    // example.player rules only the first is appended. "FIREFOX" is dropped because an earlier
    // rule already claimed that id.
    const auto merged =
        AppRules::merged({other, safariScroll(), otherAgain, secondSafari}, AppPresets::all());

    std::vector<std::string> want = presetIDs;
    want[4] = "Firefox"; // the saved rule in its own letter case
    want.push_back("com.example.player");
    EXPECT_EQ(bundleIDs(merged), want);
    EXPECT_EQ(merged[4], safariScroll());
    // Index 13 is the first slot after the thirteen presets.
    EXPECT_EQ(merged[13], other);
    EXPECT_EQ(bundleIDs(AppRules::merged({}, AppPresets::all())), presetIDs);
}

TEST(AppRules, ActiveIsTheFirstEnabledMatch) {
    AppRule off = safariScroll();
    off.enabled = false;
    AppRule tabs = safariScroll();
    tabs.edges[Edge::bottom] = SlideAction::tabs;
    // The disabled rule is skipped and "tabs" wins over the later enabled rule for the same
    // application.
    EXPECT_EQ(AppRules::active({off, tabs, safariScroll()}, "firefox"), tabs);
    EXPECT_EQ(AppRules::active({off}, "firefox"), std::nullopt);
    // With no front application there is no active rule.
    EXPECT_EQ(AppRules::active({tabs}, std::nullopt), std::nullopt);
}

TEST(ActionLayout, ApplyingARuleOverridesOnlyItsEdges) {
    const ActionLayout& layout = ActionLayout::standard();
    EXPECT_EQ(layout.applying(std::nullopt), layout);

    AppRule rule{"x", "x", false, {{Edge::top, SlideAction::none}}};
    ActionLayout applied = layout.applying(rule); // the switch is not consulted here
    EXPECT_EQ(applied.edges.at(Edge::top), SlideAction::none);
    // Binding top to none removes it from enabledEdges, leaving the other three standard edges.
    EXPECT_EQ(applied.enabledEdges(), (EdgeSet{Edge::left, Edge::right, Edge::bottom}));
    EXPECT_EQ(applied.corners, layout.corners);

    rule.edges = {{Edge::left, SlideAction::zoom}};
    // On an empty layout the rule's edges are added and corners stay empty.
    applied = ActionLayout({}, {}).applying(rule);
    EXPECT_EQ(applied.edges, rule.edges);
    EXPECT_TRUE(applied.corners.empty());
    // A rule with no edges leaves the layout unchanged, even when enabled.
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
    // The saved rule takes a preset's place rather than adding to the list, so the count stays 13.
    ASSERT_EQ(all.size(), 13u);
    EXPECT_EQ(all[4].bundleID, "Firefox");

    // The match ignores case and only the bottom edge changes. The corners, including the topLeft
    // lockScreen set above, pass through.
    const ActionLayout effective = settings.effectiveLayout("firefox");
    EXPECT_EQ(effective.edges.at(Edge::bottom), SlideAction::scroll);
    EXPECT_EQ(effective.edges.at(Edge::left), settings.layout.edges.at(Edge::left));
    EXPECT_EQ(effective.corners, settings.layout.corners);
    EXPECT_EQ(settings.effectiveLayout(std::nullopt), settings.layout);
    // "google-chrome" matches only its disabled preset, so the layout stays as saved.
    EXPECT_EQ(settings.effectiveLayout("google-chrome"), settings.layout);

    settings.appRules[0].enabled = false;
    // Once the saved rule is disabled it no longer matches, and the layout is unchanged.
    EXPECT_EQ(settings.effectiveLayout("firefox"), settings.layout);
}

// Rules stored under another system's application ids are kept as they are.
TEST(SettingsRules, ARuleStoredUnderAnOldIdentifierStays) {
    LumaretSettings settings;
    const AppRule old{"com.apple.Safari", "Safari", true, {{Edge::bottom, SlideAction::scroll}}};
    settings.appRules = {old};
    const auto all = settings.allAppRules();
    ASSERT_EQ(all.size(), presetIDs.size() + 1);
    // No preset has this id, so the rule is appended after the presets and still shapes that
    // application's layout.
    EXPECT_EQ(all.back(), old);
    EXPECT_EQ(settings.effectiveLayout("com.apple.Safari").edges.at(Edge::bottom),
              SlideAction::scroll);
}

TEST(SettingsRules, SavedRulesForOtherApplicationsFollowThePresetsInOrder) {
    LumaretSettings settings;
    // Each setRule for a new id appends, so b precedes a.
    settings.setRule({"com.example.b", "B", true, {{Edge::top, SlideAction::none}}});
    settings.setRule({"com.example.a", "A", true, {}});
    std::vector<std::string> want = presetIDs;
    want.push_back("com.example.b");
    want.push_back("com.example.a");
    EXPECT_EQ(bundleIDs(settings.allAppRules()), want);
    // b's rule binds top to none, which drops top from the enabled edges.
    EXPECT_EQ(settings.effectiveLayout("com.example.b").enabledEdges(),
              (EdgeSet{Edge::left, Edge::right, Edge::bottom}));
    EXPECT_EQ(settings.effectiveLayout("com.example.a"), settings.layout);
}

TEST(SettingsRules, SetRuleForgetsRulesEqualToTheirPreset) {
    const AppRule preset = *AppPresets::preset("firefox");
    LumaretSettings settings;
    settings.setRule({"com.example.first", "First", true, {}});
    settings.setRule(safariScroll());
    ASSERT_EQ(settings.appRules.size(), 2u);

    // A rule identical to its preset is not stored, and the saved "Firefox" rule for that id is
    // removed.
    settings.setRule(preset);
    EXPECT_EQ(bundleIDs(settings.appRules), std::vector<std::string>{"com.example.first"});

    AppRule enabled = preset;
    enabled.enabled = true;
    settings.setRule({"com.example.last", "Last", true, {}});
    // Enabling it makes the rule differ from the preset, so it is stored and appended after
    // "com.example.last".
    settings.setRule(enabled);
    EXPECT_EQ(settings.appRules.back(), enabled);

    AppRule otherCase = preset;
    otherCase.bundleID = "FIREFOX";
    // The id differs from the preset's in case, so the rule no longer equals the preset and is
    // kept. It replaces the enabled firefox rule, whose id matches ignoring case.
    settings.setRule(otherCase);
    EXPECT_EQ(bundleIDs(settings.appRules),
              (std::vector<std::string>{"com.example.first", "com.example.last", "FIREFOX"}));

    // Storing a rule taken from the record itself.
    settings.setRule(settings.appRules[0]);
    // Storing a rule removes the entry with its id and appends the rule, so re-storing the first
    // entry moves it to the end. The reference into the vector still stores the right rule.
    EXPECT_EQ(bundleIDs(settings.appRules),
              (std::vector<std::string>{"com.example.last", "FIREFOX", "com.example.first"}));
}

TEST(SettingsRules, RemoveRuleIgnoresCase) {
    LumaretSettings settings;
    settings.appRules = {{"org.gnome.Evince", "Evince", true, {}},
                         {"com.example.keep", "Keep", true, {}},
                         {"org.gnome.evince", "Again", false, {}}};
    // Both Evince spellings are removed, and the preset shows again at its index 11 in
    // allAppRules.
    settings.removeRule("ORG.GNOME.EVINCE");
    EXPECT_EQ(bundleIDs(settings.appRules), std::vector<std::string>{"com.example.keep"});
    const auto all = settings.allAppRules();
    EXPECT_EQ(all[11], *AppPresets::preset("org.gnome.Evince"));
}

TEST(SettingsRules, RemoveRuleTakesAnIdentifierFromTheRecordItself) {
    LumaretSettings settings;
    settings.appRules = {{"a.gone", "Gone", true, {}},
                         {"a.keep", "Keep", true, {}},
                         {"A.KEEP", "Keep too", true, {}}};
    // The argument refers to a string inside the entry being removed, yet only "a.gone" goes and
    // both keep rules stay.
    settings.removeRule(settings.appRules.front().bundleID);
    EXPECT_EQ(bundleIDs(settings.appRules), (std::vector<std::string>{"a.keep", "A.KEEP"}));
}

TEST(AppRuleCoding, ReadsLenientlyAndNeedsAnIdentifier) {
    struct Case {
        const char* json;
        std::optional<AppRule> want;
    };
    // Rows show the decoding rules. name falls back to bundleID when missing or not a string.
    // enabled is true when missing or not a boolean. edges may be an object or a flat array of
    // edge and action names read in pairs. Pairs with an unknown or differently cased name, and an
    // odd trailing entry, are dropped. A missing, null or non-string bundleID, or a top-level
    // array or string, decodes to nullopt.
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
    // Members are written in the order bundleID, name, enabled, edges, with edges as a flat pair
    // array and the quotes in the name escaped; decoding the text gives the rule back.
    EXPECT_EQ(encodeJson(rule).dump(),
              R"({"bundleID":"a.b","name":"A \"B\"","enabled":false,"edges":["left","tabs"]})");
    EXPECT_EQ(decodeJson<AppRule>(Json::parse(encodeJson(rule).dump())), rule);
}

} // namespace
} // namespace lumaret

/*
 * Tests the settings rules behind the Apps page and its picker as pure functions over
 * LumaretSettings. Each AppsPageRules call takes settings and a rule and returns new settings, so
 * tests chain the calls and compare the results with default settings. Together they pin the
 * edge-choice cases and menu sections, the rule a first visit shows, and how edits that end up
 * equal to a preset leave nothing stored. They also pin case-insensitive adding, and how running
 * applications and desktop files become candidate rules. Only the last test installs fake
 * directory and active-application services, and it uninstalls them before returning.
 */
#include "App/System/AppInfo.h"
#include "App/UI/Settings/AppsPage/AppsPageModel.h"
#include "Platform/Desktop/ApplicationDirectory.h"
#include "Platform/Desktop/FakeActiveApplication.h"
#include "Platform/Desktop/FakeApplicationDirectory.h"

#include "tests/Platform/Process/ScratchFolder.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

using testing::ScratchFolder;

// quickTime and safari hold the ids of two shipped presets. quickTime's rule, named VLC, is the
// one a first visit shows and the fallback for an id with no rule.
const std::string quickTime = "vlc";
const std::string safari = "firefox";

TEST(AppEdgeChoice, CasesTextsAndSections) {
    // Ten cases: usual first, then actions, with none at index 1 and scroll last.
    const auto& all = PadActionTraits<AppEdgeChoice>::allCases();
    ASSERT_EQ(all.size(), 10u);
    EXPECT_EQ(all.front(), AppEdgeChoice::usual());
    EXPECT_EQ(all[1], AppEdgeChoice::action(SlideAction::none));
    EXPECT_EQ(all.back(), AppEdgeChoice::action(SlideAction::scroll));
    EXPECT_EQ(uiTitle(AppEdgeChoice::usual()), "As usual");
    EXPECT_EQ(symbol(AppEdgeChoice::usual()), "arrow.uturn.backward");
    EXPECT_EQ(detail(AppEdgeChoice::usual()), "What this edge does in every other app.");
    EXPECT_EQ(uiTitle(AppEdgeChoice::action(SlideAction::none)), "Off");
    EXPECT_EQ(uiTitle(AppEdgeChoice::action(SlideAction::scrub)), "Scrub video");
    EXPECT_EQ(symbol(AppEdgeChoice::action(SlideAction::zoom)), "plus.magnifyingglass");

    // Four sections: usual alone, two groups of actions from scrub through tracks, and Off alone
    // at the end. So none is second in allCases but is shown in the final section.
    const auto sections = menuSections<AppEdgeChoice>();
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[0], std::vector<AppEdgeChoice>{AppEdgeChoice::usual()});
    EXPECT_EQ(sections[1].front(), AppEdgeChoice::action(SlideAction::scrub));
    EXPECT_EQ(sections[2].back(), AppEdgeChoice::action(SlideAction::tracks));
    EXPECT_EQ(sections[3], std::vector<AppEdgeChoice>{AppEdgeChoice::action(SlideAction::none)});
    EXPECT_NE(std::hash<AppEdgeChoice>{}(AppEdgeChoice::usual()),
              std::hash<AppEdgeChoice>{}(AppEdgeChoice::action(SlideAction::none)));
}

TEST(AppsPageRules, TheFirstVisitShowsTheFirstPresetAsShipped) {
    // Default settings store no app rules, so the shown rule is the first preset as shipped:
    // disabled, scrub on the bottom edge, usual on the others, and nothing to restore.
    const LumaretSettings settings;
    const AppRule rule = AppsPageRules::shownRule(settings, std::nullopt);
    EXPECT_EQ(rule.name, "VLC");
    EXPECT_FALSE(rule.enabled);
    EXPECT_EQ(AppEdgeChoice::of(rule, Edge::bottom), AppEdgeChoice::action(SlideAction::scrub));
    for (const Edge edge : {Edge::left, Edge::right, Edge::top})
        EXPECT_EQ(AppEdgeChoice::of(rule, edge), AppEdgeChoice::usual());
    EXPECT_FALSE(AppsPageRules::canRestore(rule));
    // An unknown application, or one in other letter case.
    EXPECT_EQ(AppsPageRules::shownRule(settings, "org.example.Gone").bundleID, quickTime);
    EXPECT_EQ(AppsPageRules::shownRule(settings, "FIREFOX").bundleID, safari);
    // A first visit shows an installed application when there is one.
    const auto onlyEvince = [](const std::string& id) {
        return id == "org.gnome.Evince";
    };
    EXPECT_EQ(AppsPageRules::shownRule(settings, std::nullopt, onlyEvince).bundleID,
              "org.gnome.Evince");
    EXPECT_EQ(
        AppsPageRules::shownRule(settings, std::nullopt, [](const std::string&) { return false; })
            .bundleID,
        quickTime);
}

TEST(AppsPageRules, EdgeChoicesAsUsualRemovesTheEntryAndRestoreGoesBack) {
    LumaretSettings settings;
    const AppRule shown = AppsPageRules::shownRule(settings, quickTime);

    // Off on the left differs from the preset, so choosing stores one rule for quickTime.
    settings = AppsPageRules::choosing(settings, shown, Edge::left, AppEdgeChoice::action(SlideAction::none));
    AppRule rule = AppsPageRules::shownRule(settings, quickTime);
    EXPECT_EQ(rule.edges.at(Edge::left), SlideAction::none);
    // The chip follows what the edge does there; the line still tells the usual action.
    EXPECT_EQ(AppsPageRules::effectiveAction(settings, rule, Edge::left), SlideAction::none);
    EXPECT_EQ(AppsPageRules::usualAction(settings, Edge::left),
              settings.layout.edges.at(Edge::left));
    EXPECT_NE(AppsPageRules::usualAction(settings, Edge::left), SlideAction::none);
    EXPECT_TRUE(AppsPageRules::canRestore(rule));
    ASSERT_EQ(settings.appRules.size(), 1u);

    // Choosing usual again makes the rule equal to the preset, so choosing removes the stored
    // entry altogether rather than keeping a copy.
    settings = AppsPageRules::choosing(settings, rule, Edge::left, AppEdgeChoice::usual());
    rule = AppsPageRules::shownRule(settings, quickTime);
    EXPECT_FALSE(rule.edges.contains(Edge::left));
    // Back to the preset by hand: nothing stays stored.
    EXPECT_TRUE(settings.appRules.empty());
    EXPECT_FALSE(AppsPageRules::canRestore(rule));

    // After zoom on top and then removing, the shown rule equals the preset exactly.
    settings = AppsPageRules::choosing(settings, rule, Edge::top, AppEdgeChoice::action(SlideAction::zoom));
    settings = AppsPageRules::removing(settings, AppsPageRules::shownRule(settings, quickTime));
    EXPECT_EQ(AppsPageRules::shownRule(settings, quickTime), *AppPresets::preset(quickTime));
}

TEST(AppsPageRules, TheSwitchOnAndOffAgainLeavesNoStoredRule) {
    LumaretSettings settings;
    const auto before = settings.appRules;
    // Switching on stores one rule. Switching off makes it equal to the disabled preset again, so
    // appRules returns to the default.
    settings = AppsPageRules::settingEnabled(settings, AppsPageRules::shownRule(settings, safari), true);
    EXPECT_TRUE(AppsPageRules::shownRule(settings, safari).enabled);
    EXPECT_EQ(settings.appRules.size(), 1u);
    settings = AppsPageRules::settingEnabled(settings, AppsPageRules::shownRule(settings, safari), false);
    EXPECT_EQ(settings.appRules, before);
}

TEST(AppsPageRules, AddingIgnoresLetterCaseAndRemoveDropsTheRule) {
    LumaretSettings settings;
    // newRule yields an enabled rule with no edges.
    const AppRule editor = AppPickerRules::newRule("org.example.Editor", "Editor");
    settings = AppsPageRules::adding(settings, editor);
    ASSERT_EQ(settings.appRules.size(), 1u);
    EXPECT_TRUE(settings.appRules[0].enabled);
    EXPECT_TRUE(settings.appRules[0].edges.empty());

    // Once more in other letter case, and a preset's application: nothing stored.
    const auto once = settings;
    // Neither an id already stored in other letter case nor a preset's id adds anything. Looking
    // up the upper-case id still finds the stored Editor.
    settings = AppsPageRules::adding(settings, AppPickerRules::newRule("ORG.EXAMPLE.EDITOR", "E"));
    settings = AppsPageRules::adding(settings, AppPickerRules::newRule(safari, "Safari"));
    EXPECT_EQ(settings, once);
    EXPECT_EQ(AppsPageRules::shownRule(settings, "ORG.EXAMPLE.EDITOR").name, "Editor");

    // For a rule the user added, with no preset behind it, canRestore is false; removing deletes
    // it.
    EXPECT_FALSE(AppsPageRules::canRestore(editor));
    settings = AppsPageRules::removing(settings, editor);
    EXPECT_TRUE(settings.appRules.empty());
}

TEST(AppsPageRules, RowTexts) {
    const AppRule rule{"com.apple.Safari", "Safari", false, {}};
    EXPECT_EQ(AppsPageRules::popUpLabel(Edge::right, rule), "Right edge in Safari");
    // popUpToken joins the bundle id and the action name with no separator: "com.apple.Safari" +
    // "volume".
    EXPECT_EQ(AppsPageRules::popUpToken(rule, SlideAction::volume), "com.apple.Safarivolume");
    EXPECT_EQ(AppsPageRules::switchDetail(rule), "Off: Safari uses your usual edges.");
    EXPECT_EQ(AppsPageRules::presetDetail(rule), "Puts Safari back the way Lumaret ships it.");
    EXPECT_EQ(AppsPageRules::removeDetail(rule), "Safari goes back to your usual edges.");
    EXPECT_EQ(AppsPageRules::usuallyText(SlideAction::tracks), "Usually skip tracks");
    EXPECT_EQ(AppsPageRules::usuallyText(SlideAction::keyboard), "Usually keyboard light");
    EXPECT_EQ(AppsPageRules::usuallyText(SlideAction::none), "Usually off");
    LumaretSettings settings;
    // An edge erased from the layout reads as none.
    settings.layout.edges.erase(Edge::top);
    EXPECT_EQ(AppsPageRules::usualAction(settings, Edge::top), SlideAction::none);
}

TEST(AppPickerRules, TheTokenChangesWithOnOffAndSelectionOnly) {
    LumaretSettings settings;
    const auto rules = settings.allAppRules();
    // quickTime is 3 characters and "false," is 6, so the first 9 characters are "vlcfalse,". The
    // token also ends with "|" and the selected id.
    const std::string token = AppPickerRules::token(rules, quickTime);
    EXPECT_EQ(token.substr(0, quickTime.size() + 6), quickTime + "false,");
    EXPECT_TRUE(token.ends_with("|" + quickTime));

    // Editing an edge leaves the token equal, while changing enabled or the selected id changes
    // it.
    auto edited = rules;
    edited[0].edges[Edge::left] = SlideAction::zoom;
    EXPECT_EQ(AppPickerRules::token(edited, quickTime), token);
    edited[0].enabled = true;
    EXPECT_NE(AppPickerRules::token(edited, quickTime), token);
    EXPECT_NE(AppPickerRules::token(rules, safari), token);

    // selectedIndex ignores letter case, so "FireFox" finds the preset at index 4; an unknown id
    // gives nullopt.
    EXPECT_EQ(AppPickerRules::selectedIndex(rules, "FireFox"), 4u);
    EXPECT_EQ(AppPickerRules::selectedIndex(rules, "org.example.None"), std::nullopt);
}

TEST(AppPickerRules, RunningCandidatesAreFilteredAndSortedStably) {
    const auto rules = LumaretSettings().allAppRules();
    const std::vector<RunningApplication> running{
        {"org.example.Maps", "maps", true},
        {"org.example.Mail", "Mail", true},
        {safari, "Safari", true},               // has a preset
        {"lumaret", "Lumaret", true},           // this application
        {"org.example.Daemon", "Daemon", false}, // not an ordinary application
        {"org.example.Nameless", std::nullopt, true},
        {"org.example.Mail2", "Mail", true},
        {"", "No id", true},
    };
    // Dropped: the id with a preset, lumaret itself, the app that is not ordinary, and the empty
    // id. The entry with no name comes first, then named ones by name ignoring case, Mail before
    // maps. Mail and Mail2 share a name and keep their input order.
    const auto offered = AppPickerRules::candidates(running, rules);
    std::vector<std::string> ids;
    for (const auto& app : offered)
        ids.push_back(app.bundleID);
    EXPECT_EQ(ids, (std::vector<std::string>{"org.example.Nameless", "org.example.Mail",
                                             "org.example.Mail2", "org.example.Maps"}));
    // With no name, the display name is the id.
    EXPECT_EQ(AppPickerRules::displayName(offered.front()), "org.example.Nameless");
    EXPECT_EQ(AppPickerRules::displayName(offered[1]), "Mail");

    // Once added it is no longer offered.
    auto withMaps = rules;
    // The rule's id is upper case yet still removes org.example.Maps, so 4 candidates become 3.
    withMaps.push_back(AppPickerRules::newRule("ORG.EXAMPLE.MAPS", "maps"));
    EXPECT_EQ(AppPickerRules::candidates(running, withMaps).size(), 3u);
}

TEST(AppPickerRules, ADesktopFileBecomesARuleByItsId) {
    ScratchFolder folder;
    const auto editor = folder.write("home/applications/org.example.Editor.desktop",
                                     "[Desktop Entry]\nType=Application\nName=Editor.app\n");
    const auto nested = folder.write("system/applications/kde4/okular.desktop",
                                     "[Desktop Entry]\nType=Application\nName=Okular\n");
    const auto loose = folder.write("elsewhere/tool.desktop",
                                    "[Desktop Entry]\nType=Application\n");
    const auto link = folder.write("home/applications/site.desktop",
                                   "[Desktop Entry]\nType=Link\nName=Site\n");
    const auto other = folder.write("home/applications/notes.txt", "Name=Notes\n");
    const std::vector<std::string> folders{folder / "home", folder / "system"};

    // Inside a data folder the id is the path below its applications directory, and ".app" is
    // dropped from the name. A subfolder is joined with '-', so kde4/okular becomes kde4-okular.
    EXPECT_EQ(AppPickerRules::ruleForDesktopFile(editor, folders),
              (AppRule{"org.example.Editor", "Editor", true, {}}));
    EXPECT_EQ(AppPickerRules::ruleForDesktopFile(nested, folders)->bundleID, "kde4-okular");
    // Outside the data folders the file name is the id, and the name when it has none.
    EXPECT_EQ(AppPickerRules::ruleForDesktopFile(loose, folders), (AppRule{"tool", "tool", true, {}}));
    // A Type=Link entry, a file that is not a .desktop file, and a missing file all give no rule.
    EXPECT_EQ(AppPickerRules::ruleForDesktopFile(link, folders), std::nullopt);
    EXPECT_EQ(AppPickerRules::ruleForDesktopFile(other, folders), std::nullopt);
    EXPECT_EQ(AppPickerRules::ruleForDesktopFile(folder / "home/applications/gone.desktop", folders),
              std::nullopt);
    // ".app" is dropped wherever it ends a word, so "My.app Tool.app" becomes "My Tool".
    EXPECT_EQ(AppPickerRules::withoutAppSuffix("My.app Tool.app"), "My Tool");
}

TEST(AppPickerRules, RunningApplicationsAreNamedByTheirInstalledEntries) {
    ScratchFolder folder;
    // The fake directory maps only Editor's id to a desktop file. So running() names Editor and
    // marks it ordinary, while xterm comes back unnamed and not ordinary.
    auto directory = std::make_shared<FakeApplicationDirectory>();
    directory->applications["org.example.Editor"] = folder.write(
        "org.example.Editor.desktop", "[Desktop Entry]\nType=Application\nName=Editor\n");
    ApplicationDirectory::install(directory);
    auto active = std::make_shared<FakeActiveApplication>();
    active->running = {"org.example.Editor", "xterm"};
    ActiveApplication::install(active);
    AppInfo::resetForTesting();

    EXPECT_EQ(AppPickerRules::running(),
              (std::vector<RunningApplication>{{"org.example.Editor", "Editor", true},
                                               {"xterm", std::nullopt, false}}));

    // Uninstalled and reset so later tests see no fakes.
    ActiveApplication::install(nullptr);
    ApplicationDirectory::install(nullptr);
    AppInfo::resetForTesting();
}

} // namespace
} // namespace lumaret

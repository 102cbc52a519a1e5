/*
 * Holds the widget-free logic of the App edges page and its application picker. AppEdgeChoice
 * turns a rule's missing edge entry into "usual", and its traits give the edge menus their titles,
 * symbols and sections. AppsPageRules picks the rule to show and works out what each edge does by
 * falling back from the rule to the global layout and then to none. Each of its edits takes the
 * settings by value, changes them through setRule or removeRule, and returns the copy for the
 * caller to assign. AppPickerRules builds the picker's rebuild token, filters and sorts running
 * applications, and turns a chosen .desktop file into a new rule.
 */
#include "App/UI/Settings/AppsPage/AppsPageModel.h"

#include "Kit/Text/UTF8.h"

#include "App/System/AppInfo.h"
#include "Platform/Desktop/ActiveApplication.h"
#include "Platform/Desktop/DesktopEntries.h"

#include <algorithm>
#include <filesystem>

namespace lumaret {

namespace {

constexpr std::string_view desktopSuffix = ".desktop";

// Only the bytes A to Z change, one at a time, so the bytes of multi-byte UTF-8 sequences pass
// through as they are.
std::string lowercasedASCII(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

// Returns the first rule whose id matches, letter case aside, or nothing; selectedIndex, by
// contrast, takes the last match.
std::optional<AppRule> storedRule(const LumaretSettings& settings, const std::string& bundleID) {
    for (AppRule& rule : settings.allAppRules())
        if (equalsIgnoringCase(rule.bundleID, bundleID))
            return std::move(rule);
    return std::nullopt;
}

} // namespace

// A rule with no entry for the edge gives usual; for example, a rule that maps only left gives
// usual for right, bottom and top.
AppEdgeChoice AppEdgeChoice::of(const AppRule& rule, Edge edge) {
    const auto it = rule.edges.find(edge);
    return it != rule.edges.end() ? action(it->second) : usual();
}

const std::vector<AppEdgeChoice>& PadActionTraits<AppEdgeChoice>::allCases() {
    // Built once, on the first call: usual sits at index 0, so the k-th slide action of allCases
    // sits at index k+1.
    static const std::vector<AppEdgeChoice> cases = [] {
        std::vector<AppEdgeChoice> all{AppEdgeChoice::usual()};
        for (const SlideAction action : lumaret::allCases<SlideAction>())
            all.push_back(AppEdgeChoice::action(action));
        return all;
    }();
    return cases;
}

// The action cases repeat the texts of the main page's slide actions.
std::string_view PadActionTraits<AppEdgeChoice>::uiTitle(const AppEdgeChoice& choice) {
    // The action branch dereferences slideAction, which is set whenever the choice is not usual.
    return choice.isUsual() ? "As usual" : lumaret::uiTitle(*choice.slideAction());
}

std::string_view PadActionTraits<AppEdgeChoice>::symbol(const AppEdgeChoice& choice) {
    return choice.isUsual() ? "arrow.uturn.backward" : lumaret::symbol(*choice.slideAction());
}

std::string_view PadActionTraits<AppEdgeChoice>::detail(const AppEdgeChoice& choice) {
    return choice.isUsual() ? "What this edge does in every other app."
                            : lumaret::detail(*choice.slideAction());
}

// Builds a new vector on each call, unlike the cached allCases.
std::vector<std::vector<AppEdgeChoice>> PadActionTraits<AppEdgeChoice>::menuSections() {
    using C = AppEdgeChoice;
    return {
        {C::usual()},
        {C::action(SlideAction::scrub), C::action(SlideAction::zoom), C::action(SlideAction::tabs),
         C::action(SlideAction::scroll)},
        {C::action(SlideAction::volume), C::action(SlideAction::brightness),
         C::action(SlideAction::keyboard), C::action(SlideAction::tracks)},
        {C::action(SlideAction::none)},
    };
}

AppRule AppsPageRules::shownRule(const LumaretSettings& settings,
                                 const std::optional<std::string>& app,
                                 const std::function<bool(const std::string&)>& installed) {
    // Works on its own copy of the list, so a match can be moved out; for example, app "COM.X"
    // returns a stored "com.x", while an app with no match skips the installed search and falls
    // through to the front rule.
    std::vector<AppRule> rules = settings.allAppRules();
    if (app)
        for (AppRule& rule : rules)
            if (equalsIgnoringCase(rule.bundleID, *app))
                return std::move(rule);
    // The first visit: an application this computer has, if any.
    if (!app && installed)
        for (AppRule& rule : rules)
            if (installed(rule.bundleID))
                return std::move(rule);
    // The presets are always listed, so there is a first rule.
    return std::move(rules.front());
}

SlideAction AppsPageRules::usualAction(const LumaretSettings& settings, Edge edge) {
    const auto it = settings.layout.edges.find(edge);
    return it != settings.layout.edges.end() ? it->second : SlideAction::none;
}

// A two-step fallback: the rule's entry, else the layout's, else none. For example, if the rule
// maps left to zoom and the layout maps right to volume, left gives zoom, right gives volume and
// an unmapped top gives none.
SlideAction AppsPageRules::effectiveAction(const LumaretSettings& settings, const AppRule& rule,
                                           Edge edge) {
    const auto it = rule.edges.find(edge);
    return it != rule.edges.end() ? it->second : usualAction(settings, edge);
}

std::string AppsPageRules::usuallyText(SlideAction usual) {
    // For example, a title "Tabs" would give "Usually tabs".
    return "Usually " + lowercasedASCII(lumaret::uiTitle(usual));
}

std::string AppsPageRules::popUpLabel(Edge edge, const AppRule& rule) {
    return std::string(title(edge)) + " in " + rule.name;
}

std::string AppsPageRules::popUpToken(const AppRule& rule, SlideAction usual) {
    // The two parts are joined with no separator, so the token changes when the application or the
    // edge's usual action changes.
    return rule.bundleID + std::string(toString(usual));
}

std::string AppsPageRules::appDetail(bool installed) {
    return installed ? "Its edges change while it is in front." : "Not installed on this computer.";
}

std::string AppsPageRules::switchDetail(const AppRule& rule) {
    return "Off: " + rule.name + " uses your usual edges.";
}

std::string AppsPageRules::presetDetail(const AppRule& rule) {
    return "Puts " + rule.name + " back the way Lumaret ships it.";
}

std::string AppsPageRules::removeDetail(const AppRule& rule) {
    return rule.name + " goes back to your usual edges.";
}

// False both for an id with no preset and for a rule equal to its preset.
bool AppsPageRules::canRestore(const AppRule& rule) {
    const auto preset = AppPresets::preset(rule.bundleID);
    return preset && !(*preset == rule);
}

LumaretSettings AppsPageRules::settingEnabled(LumaretSettings settings, const AppRule& shown,
                                              bool on) {
    // Unlike choosing, this starts from the shown rule rather than the stored one, so the shown
    // edge entries are written back with the new switch state.
    AppRule rule = shown;
    rule.enabled = on;
    settings.setRule(rule);
    return settings;
}

LumaretSettings AppsPageRules::choosing(LumaretSettings settings, const AppRule& shown, Edge edge,
                                        const AppEdgeChoice& choice) {
    // Starts from the stored rule when one exists, so the edit applies to the record as it is now;
    // with no stored rule it starts from `shown`.
    AppRule rule = storedRule(settings, shown.bundleID).value_or(shown);
    // Usual erases the entry, because usual is the absence of an entry; any other choice writes
    // its action and replaces the previous one.
    if (choice.isUsual())
        rule.edges.erase(edge);
    else
        rule.edges[edge] = *choice.slideAction();
    settings.setRule(rule);
    return settings;
}

LumaretSettings AppsPageRules::adding(LumaretSettings settings, const AppRule& rule) {
    // The check ignores letter case, so "Com.X" is not added while "com.x" is stored, and the
    // settings come back unchanged.
    if (!storedRule(settings, rule.bundleID))
        settings.setRule(rule);
    return settings;
}

LumaretSettings AppsPageRules::removing(LumaretSettings settings, const AppRule& shown) {
    settings.removeRule(shown.bundleID);
    return settings;
}

// For example, rule a (on) and rule b (off) with b selected give "atrue,bfalse|b".
std::string AppPickerRules::token(const std::vector<AppRule>& rules, const std::string& selected) {
    std::string out;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        if (i > 0)
            out += ',';
        out += rules[i].bundleID;
        out += rules[i].enabled ? "true" : "false";
    }
    return out + "|" + selected;
}

std::optional<std::size_t> AppPickerRules::selectedIndex(const std::vector<AppRule>& rules,
                                                         const std::string& selected) {
    std::optional<std::size_t> index;
    // The scan goes on after a match, so of two ids that differ only in case the later index wins;
    // with no match the result is empty.
    for (std::size_t i = 0; i < rules.size(); ++i)
        if (equalsIgnoringCase(rules[i].bundleID, selected))
            index = i;
    return index;
}

std::vector<RunningApplication> AppPickerRules::candidates(std::vector<RunningApplication> running,
                                                           const std::vector<AppRule>& rules,
                                                           std::string_view ownID) {
    // Drops applications that are not regular, empty ids, this application's own id (an exact
    // match, unlike the rule check, which ignores case), and any application that already has a
    // rule.
    std::erase_if(running, [&](const RunningApplication& app) {
        return !app.regular || app.bundleID.empty() || app.bundleID == ownID ||
               std::any_of(rules.begin(), rules.end(), [&](const AppRule& rule) {
                   return equalsIgnoringCase(rule.bundleID, app.bundleID);
               });
    });
    // Stable, so applications with equal names, or with no name, keep the order they came in.
    std::stable_sort(running.begin(), running.end(),
                     [](const RunningApplication& a, const RunningApplication& b) {
                         return a.localizedName.value_or("") < b.localizedName.value_or("");
                     });
    return running;
}

std::string AppPickerRules::displayName(const RunningApplication& application) {
    // Names come from other programs: shown on one line, in their own order.
    return boundedUTF8(displayableText(application.localizedName.value_or(application.bundleID)),
                       LumaretSettings::longestName);
}

AppRule AppPickerRules::newRule(const std::string& bundleID, const std::string& name) {
    return AppRule{bundleID, name, true, {}};
}

std::string AppPickerRules::withoutAppSuffix(std::string name) {
    constexpr std::string_view app = ".app";
    // Removes every occurrence, not just a trailing one, and each search resumes where the erase
    // happened: "A.app.app" becomes "A", and "Foo.apple" becomes "Foole".
    for (std::size_t at = name.find(app); at != std::string::npos; at = name.find(app, at))
        name.erase(at, app.size());
    return name;
}

std::optional<AppRule>
AppPickerRules::ruleForDesktopFile(const std::string& path,
                                   const std::vector<std::string>& dataFolders) {
    namespace fs = std::filesystem;
    // Normalised first, so "." and ".." segments cannot throw off the relative-path test below.
    const fs::path file = fs::path(path).lexically_normal();
    const std::string fileName = file.filename().string();
    // A file named only ".desktop" is rejected, because its id would be empty.
    if (fileName.size() <= desktopSuffix.size() || !fileName.ends_with(desktopSuffix))
        return std::nullopt;
    const auto entry = DesktopEntry::read(file.string());
    if (!entry)
        return std::nullopt;
    std::string id = fileName;
    // The first folder whose applications directory holds the file wins; for example, folder
    // /usr/share and file /usr/share/applications/kde/foo.desktop give "kde-foo.desktop".
    for (const std::string& folder : dataFolders) {
        const fs::path applications = (fs::path(folder) / "applications").lexically_normal();
        const fs::path relative = file.lexically_relative(applications);
        // An empty path, or one that starts with "..", means the file does not lie below this
        // folder's applications directory.
        if (relative.empty() || *relative.begin() == "..")
            continue;
        id = relative.string();
        std::replace(id.begin(), id.end(), '/', '-');
        break;
    }
    // Both the file name and the relative path end in ".desktop", as checked above, so this cuts
    // exactly that suffix, turning "kde-foo.desktop" into "kde-foo".
    id.resize(id.size() - desktopSuffix.size());
    // An entry with an empty name falls back to the id.
    const std::string name = entry->name.empty() ? id : withoutAppSuffix(entry->name);
    return newRule(id, name);
}

std::vector<RunningApplication> AppPickerRules::running() {
    std::vector<RunningApplication> out;
    for (const std::string& id : ActiveApplication::shared().runningIDs()) {
        // Each id starts as not regular and with no name.
        RunningApplication app{id, std::nullopt, false};
        // Ordinary applications are the ones installed with an entry.
        if (const auto url = AppInfo::url(id)) {
            app.regular = true;
            if (const auto entry = DesktopEntry::read(*url); entry && !entry->name.empty())
                app.localizedName = entry->name;
        }
        out.push_back(std::move(app));
    }
    return out;
}

} // namespace lumaret

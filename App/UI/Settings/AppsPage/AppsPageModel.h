#pragma once

#include "App/UI/Settings/Theme/ActionPresentation.h"
#include "Kit/Gesture/AppRule.h"
#include "Kit/LumaretSettings.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lumaret {

// What one edge does inside one application: a slide action of its own
// (none included), or `usual`, the edge's action from the global layout.
// Against a rule, `usual` is the absence of an entry for the edge.
class AppEdgeChoice {
public:
    static constexpr AppEdgeChoice usual() { return AppEdgeChoice(std::nullopt); }
    static constexpr AppEdgeChoice action(SlideAction action) { return AppEdgeChoice(action); }

    // The choice a rule makes for an edge.
    static AppEdgeChoice of(const AppRule& rule, Edge edge);

    constexpr bool isUsual() const { return !action_; }
    constexpr const std::optional<SlideAction>& slideAction() const { return action_; }

    constexpr bool operator==(const AppEdgeChoice&) const = default;

private:
    constexpr explicit AppEdgeChoice(std::optional<SlideAction> action) : action_(action) {}

    std::optional<SlideAction> action_;
};

} // namespace lumaret

template <> struct std::hash<lumaret::AppEdgeChoice> {
    std::size_t operator()(const lumaret::AppEdgeChoice& choice) const noexcept {
        return choice.isUsual() ? 0 : 1 + static_cast<std::size_t>(*choice.slideAction());
    }
};

namespace lumaret {

template <> struct PadActionTraits<AppEdgeChoice> {
    // `usual` first, then every slide action in declaration order.
    static const std::vector<AppEdgeChoice>& allCases();
    static std::string_view uiTitle(const AppEdgeChoice& choice);
    static std::string_view symbol(const AppEdgeChoice& choice);
    static std::string_view detail(const AppEdgeChoice& choice);
    // As usual; the actions that press keys in the application; the system
    // levels; off.
    static std::vector<std::vector<AppEdgeChoice>> menuSections();
};

static_assert(PadAction<AppEdgeChoice>);

// What the App edges page shows and writes, without its widgets. Every edit
// takes the current record and returns the record to assign back, changed
// only through setRule and removeRule.
struct AppsPageRules {
    static constexpr std::array<Edge, 4> edgeOrder{Edge::right, Edge::left, Edge::bottom,
                                                   Edge::top};

    // The rule on show: the one named by `app` (letter case aside), else the
    // first of the list that is `installed`, else the first of the list.
    static AppRule shownRule(const LumaretSettings& settings, const std::optional<std::string>& app,
                             const std::function<bool(const std::string&)>& installed = {});
    // The edge's action in the global layout; none when it has no entry.
    static SlideAction usualAction(const LumaretSettings& settings, Edge edge);
    // What the edge does while the application is in front.
    static SlideAction effectiveAction(const LumaretSettings& settings, const AppRule& rule,
                                       Edge edge);

    // "Usually " and the usual action's title in lower case.
    static std::string usuallyText(SlideAction usual);
    // The edge pop-up's accessibility label, e.g. "Right edge in Safari".
    static std::string popUpLabel(Edge edge, const AppRule& rule);
    // Changes with the application on show and with the edge's global action.
    static std::string popUpToken(const AppRule& rule, SlideAction usual);
    static std::string appDetail(bool installed);
    static std::string switchDetail(const AppRule& rule);
    static std::string presetDetail(const AppRule& rule);
    static std::string removeDetail(const AppRule& rule);
    // Restore is offered only for a preset, and only while the rule differs from it.
    static bool canRestore(const AppRule& rule);

    // "Use these edges".
    static LumaretSettings settingEnabled(LumaretSettings settings, const AppRule& shown, bool on);
    // An edge pop-up's choice, applied to the rule as stored now.
    static LumaretSettings choosing(LumaretSettings settings, const AppRule& shown, Edge edge,
                                    const AppEdgeChoice& choice);
    // A new application: stored unless a rule for it exists already (letter
    // case aside). The page then shows `rule.bundleID` either way.
    static LumaretSettings adding(LumaretSettings settings, const AppRule& rule);
    // "Restore" and "Remove": the stored rule is dropped; a preset shows again.
    static LumaretSettings removing(LumaretSettings settings, const AppRule& shown);
};

// An application with a window on the desktop.
struct RunningApplication {
    std::string bundleID;
    std::optional<std::string> localizedName;
    // An ordinary application: one with an installed desktop entry.
    bool regular = false;

    bool operator==(const RunningApplication&) const = default;
};

// The application picker's rules, without its menu.
struct AppPickerRules {
    // This application's own desktop-file id.
    static constexpr std::string_view ownIdentifier = "lumaret";

    // Each rule's id with "true" or "false", joined by ",", then "|" and the
    // selected id: the menu is rebuilt only when this changes.
    static std::string token(const std::vector<AppRule>& rules, const std::string& selected);
    // The item to select: the last rule matching `selected` (letter case aside).
    static std::optional<std::size_t> selectedIndex(const std::vector<AppRule>& rules,
                                                    const std::string& selected);
    // What "Add a Running App" offers: ordinary applications other than this
    // one without a rule yet, sorted stably by name (code units, so upper case
    // first; no name counts as empty).
    static std::vector<RunningApplication> candidates(std::vector<RunningApplication> running,
                                                      const std::vector<AppRule>& rules,
                                                      std::string_view ownID = ownIdentifier);
    // The name a running application is added and listed under.
    static std::string displayName(const RunningApplication& application);
    // A rule for a newly added application: on, every edge as usual.
    static AppRule newRule(const std::string& bundleID, const std::string& name);
    // A name without any ".app" in it.
    static std::string withoutAppSuffix(std::string name);
    // The rule for a .desktop file chosen in the file dialog; nothing when it
    // is not a readable application entry. The id is the file's desktop-file
    // id within `dataFolders` (its path below "applications" with "/" as
    // "-"), else its file name, without ".desktop".
    static std::optional<AppRule> ruleForDesktopFile(const std::string& path,
                                                     const std::vector<std::string>& dataFolders);
    // The applications running now, as the front application is found, with
    // the names of their installed entries.
    static std::vector<RunningApplication> running();
};

} // namespace lumaret

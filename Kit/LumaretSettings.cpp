#include "Kit/LumaretSettings.h"

#include "Kit/Text/UTF8.h"

#include <utility>

namespace lumaret {

GestureGeometry LumaretSettings::geometry(double padWidthMM, double padHeightMM) const {
    GestureGeometry g(padWidthMM, padHeightMM);
    const BandDepths bands = bandsMM(edgeWidth);
    g.sideBandMM = bands.side;
    g.bottomBandMM = bands.bottom;
    g.topBandMM = bands.top;
    g.capZonesToPad();
    for (const auto& [edge, span] : spans)
        if (span.start > 0 || span.end < 1)
            g.spans[edge] = span;
    return g;
}

std::vector<AppRule> LumaretSettings::allAppRules() const {
    return AppRules::merged(appRules, AppPresets::all());
}

ActionLayout LumaretSettings::effectiveLayout(const std::optional<std::string>& frontmost) const {
    return layout.applying(AppRules::active(allAppRules(), frontmost));
}

void LumaretSettings::setRule(const AppRule& newRule) {
    // A copy first: the argument may be one of the rules about to be removed.
    AppRule rule = newRule;
    removeRule(rule.bundleID);
    // A rule equal to its built-in default is not stored: the application falls
    // back to the default. Only an exact match counts, letter case included.
    const std::optional<AppRule> preset = AppPresets::preset(rule.bundleID);
    if (preset && *preset == rule)
        return;
    appRules.push_back(std::move(rule));
}

void LumaretSettings::removeRule(std::string_view bundleID) {
    // A copy: the view may point into one of the rules being removed.
    const std::string id(bundleID);
    std::erase_if(appRules, [&id](const AppRule& r) { return equalsIgnoringCase(r.bundleID, id); });
}

LumaretSettings LumaretSettings::withBoundedNames() const {
    LumaretSettings bounded = *this;
    for (AppRule& rule : bounded.appRules) {
        rule.bundleID = boundedUTF8(rule.bundleID, longestName);
        rule.name = boundedUTF8(rule.name, longestName);
    }
    for (auto& [corner, name] : bounded.cornerShortcuts)
        name = boundedUTF8(name, longestName);
    return bounded;
}

} // namespace lumaret

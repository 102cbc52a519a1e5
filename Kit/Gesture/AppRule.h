#pragma once

#include "Kit/Gesture/Actions.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumaret {

// Edges that one application overrides while it is in front. Identified by its
// bundle identifier; equality is field by field with exact string comparison.
struct AppRule {
    std::string bundleID;
    std::string name;
    bool enabled = true;
    std::map<Edge, SlideAction> edges;

    const std::string& id() const { return bundleID; }

    // False for no front application; otherwise a case-insensitive match of the
    // bundle identifiers.
    bool matches(const std::optional<std::string>& frontmost) const;

    bool operator==(const AppRule&) const = default;
};

// The built-in rules, all switched off.
struct AppPresets {
    static const std::vector<AppRule>& all();
    // The first built-in rule whose identifier equals `bundleID` without regard to case.
    static std::optional<AppRule> preset(std::string_view bundleID);
};

struct AppRules {
    // The list shown to the user: built-in rules replaced by saved ones of the
    // same application, then the other saved rules in order.
    static std::vector<AppRule> merged(const std::vector<AppRule>& saved,
                                       const std::vector<AppRule>& presets);
    // The first enabled rule matching the front application.
    static std::optional<AppRule> active(const std::vector<AppRule>& rules,
                                         const std::optional<std::string>& frontmost);
};

// Bundle identifiers are compared with ASCII case folding.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

} // namespace lumaret

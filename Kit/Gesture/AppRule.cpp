#include "Kit/Gesture/AppRule.h"

#include <algorithm>

namespace lumaret {

namespace {
char foldASCII(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return foldASCII(x) == foldASCII(y);
           });
}

bool AppRule::matches(const std::optional<std::string>& frontmost) const {
    return frontmost && equalsIgnoringCase(*frontmost, bundleID);
}

const std::vector<AppRule>& AppPresets::all() {
    static const std::vector<AppRule> presets = [] {
        const auto preset = [](const char* bundleID, const char* name, SlideAction bottom) {
            return AppRule{bundleID, name, false, {{Edge::bottom, bottom}}};
        };
        return std::vector<AppRule>{
            preset("com.apple.QuickTimePlayerX", "QuickTime Player", SlideAction::scrub),
            preset("com.colliderli.iina", "IINA", SlideAction::scrub),
            preset("org.videolan.vlc", "VLC", SlideAction::scrub),
            preset("com.apple.Safari", "Safari", SlideAction::tabs),
            preset("com.google.Chrome", "Google Chrome", SlideAction::tabs),
            preset("company.thebrowser.Browser", "Arc", SlideAction::tabs),
            preset("com.apple.Preview", "Preview", SlideAction::zoom),
        };
    }();
    return presets;
}

std::optional<AppRule> AppPresets::preset(std::string_view bundleID) {
    for (const AppRule& rule : all())
        if (equalsIgnoringCase(rule.bundleID, bundleID))
            return rule;
    return std::nullopt;
}

std::vector<AppRule> AppRules::merged(const std::vector<AppRule>& saved,
                                      const std::vector<AppRule>& presets) {
    const auto sameApp = [](std::string_view bundleID) {
        return [bundleID](const AppRule& rule) {
            return equalsIgnoringCase(rule.bundleID, bundleID);
        };
    };
    std::vector<AppRule> list;
    list.reserve(saved.size() + presets.size());
    for (const AppRule& preset : presets) {
        const auto own = std::find_if(saved.begin(), saved.end(), sameApp(preset.bundleID));
        list.push_back(own != saved.end() ? *own : preset);
    }
    for (const AppRule& rule : saved)
        if (std::none_of(list.begin(), list.end(), sameApp(rule.bundleID)))
            list.push_back(rule);
    return list;
}

std::optional<AppRule> AppRules::active(const std::vector<AppRule>& rules,
                                        const std::optional<std::string>& frontmost) {
    for (const AppRule& rule : rules)
        if (rule.enabled && rule.matches(frontmost))
            return rule;
    return std::nullopt;
}

} // namespace lumaret

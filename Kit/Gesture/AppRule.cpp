/*
 * Matches applications to their edge rules by identifier with ASCII case folding, supplies
 * built-in rules, and merges them with the user's saved rules into one ordered list. Because
 * active() returns the first enabled match, the order merged() produces decides which of two rules
 * for one application wins.
 */
#include "Kit/Gesture/AppRule.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace lumaret {

namespace {
// Only A to Z are folded; bytes of multi-byte UTF-8 characters pass through, so non-ASCII letters
// must match exactly.
char foldASCII(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string foldedASCII(std::string_view text) {
    std::string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(), foldASCII);
    return folded;
}
} // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The size test comes first so that std::equal never reads past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return foldASCII(x) == foldASCII(y);
           });
}

bool AppRule::matches(const std::optional<std::string>& frontmost) const {
    return frontmost && equalsIgnoringCase(*frontmost, bundleID);
}

const std::vector<AppRule>& AppPresets::all() {
    static const std::vector<AppRule> presets = [] {
        // Every preset starts disabled and overrides the bottom edge alone.
        const auto preset = [](const char* bundleID, const char* name, SlideAction bottom) {
            return AppRule{bundleID, name, false, {{Edge::bottom, bottom}}};
        };
        // Keyed by desktop entry id, as the front application is reported.
        return std::vector<AppRule>{
            preset("vlc", "VLC", SlideAction::scrub),
            preset("mpv", "mpv", SlideAction::scrub),
            preset("org.gnome.Totem", "GNOME Videos", SlideAction::scrub),
            preset("io.github.celluloid_player.Celluloid", "Celluloid", SlideAction::scrub),
            preset("firefox", "Firefox", SlideAction::tabs),
            preset("firefox-esr", "Firefox ESR", SlideAction::tabs),
            preset("chromium", "Chromium", SlideAction::tabs),
            preset("google-chrome", "Google Chrome", SlideAction::tabs),
            preset("org.gnome.eog", "Eye of GNOME", SlideAction::zoom),
            preset("org.gnome.Loupe", "Loupe", SlideAction::zoom),
            preset("org.kde.gwenview", "Gwenview", SlideAction::zoom),
            preset("org.gnome.Evince", "Evince", SlideAction::zoom),
            preset("org.kde.okular", "Okular", SlideAction::zoom),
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
    // The ids listed so far, folded: a record may hold a great many rules, and
    // this runs on every change of the front application.
    std::unordered_set<std::string> listed;
    // Each preset keeps its place but yields to the first saved rule for the same application,
    // whatever its case.
    for (const AppRule& preset : presets) {
        const auto own = std::find_if(saved.begin(), saved.end(), sameApp(preset.bundleID));
        list.push_back(own != saved.end() ? *own : preset);
        listed.insert(foldedASCII(preset.bundleID));
    }
    // insert reports false for an id already seen, so saved rules that repeat a preset or an
    // earlier saved rule are dropped. Example: saved {VLC, foo, FOO} with presets {vlc, mpv} gives
    // [saved VLC, mpv, foo].
    for (const AppRule& rule : saved)
        if (listed.insert(foldedASCII(rule.bundleID)).second)
            list.push_back(rule);
    return list;
}

std::optional<AppRule> AppRules::active(const std::vector<AppRule>& rules,
                                        const std::optional<std::string>& frontmost) {
    // A disabled rule is skipped, and a later enabled rule for the same application may then
    // apply.
    for (const AppRule& rule : rules)
        if (rule.enabled && rule.matches(frontmost))
            return rule;
    return std::nullopt;
}

} // namespace lumaret

/*
 * Maps the colon-separated $XDG_CURRENT_DESKTOP value to a desktop family. It walks the entries in
 * order and takes the first one found in a fixed name table, compared ignoring ASCII case. The
 * process's own value is classified once and cached.
 */
#include "Platform/Session/DesktopFamily.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace lumaret {

namespace {

// Only A to Z are folded, so any other byte must match exactly.
bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The names desktops put in $XDG_CURRENT_DESKTOP. Distributions prefix their
// own ("ubuntu:GNOME"), so every entry of the list is looked at.
constexpr std::array<std::pair<std::string_view, DesktopFamily>, 10> knownDesktops{{
    {"sway", DesktopFamily::wlroots},
    {"wlroots", DesktopFamily::wlroots},
    {"river", DesktopFamily::wlroots},
    {"labwc", DesktopFamily::wlroots},
    {"Wayfire", DesktopFamily::wlroots},
    {"dwl", DesktopFamily::wlroots},
    {"KDE", DesktopFamily::kde},
    {"plasma", DesktopFamily::kde},
    {"GNOME", DesktopFamily::gnome},
    {"GNOME-Classic", DesktopFamily::gnome},
}};

DesktopFamily familyOf(std::string_view name) {
    for (const auto& [known, family] : knownDesktops)
        if (equalIgnoringCase(name, known))
            return family;
    return DesktopFamily::other;
}

} // namespace

DesktopFamily classifyDesktop(const char* currentDesktop) {
    if (currentDesktop == nullptr)
        return DesktopFamily::other;
    std::string_view rest(currentDesktop);
    // Example: "ubuntu:GNOME" skips the unknown "ubuntu" and returns gnome. Empty entries, as in
    // "::KDE", match nothing and are passed over. An empty value never enters the loop and gives
    // other.
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view name = rest.substr(0, colon);
        // GNOME Flashback runs its own window manager, not the Shell.
        if (equalIgnoringCase(name, "GNOME-Flashback"))
            return DesktopFamily::other;
        // Flashback is checked before the table, so "GNOME-Flashback:GNOME" gives other, while a
        // known name earlier in the list still wins first.
        if (const DesktopFamily family = familyOf(name); family != DesktopFamily::other)
            return family;
        // The last entry has no colon; without this break, npos + 1 wraps to zero, removes nothing
        // and loops forever.
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return DesktopFamily::other;
}

DesktopFamily currentDesktopFamily() {
    static const DesktopFamily family = classifyDesktop(std::getenv("XDG_CURRENT_DESKTOP"));
    return family;
}

std::string_view toString(DesktopFamily family) {
    switch (family) {
    case DesktopFamily::other:
        return "other";
    case DesktopFamily::wlroots:
        return "wlroots";
    case DesktopFamily::kde:
        return "kde";
    case DesktopFamily::gnome:
        return "gnome";
    }
    // Reached only for a value outside the enumerators.
    return "other";
}

} // namespace lumaret

/*
 * Checks how classifyDesktop maps a desktop name list, with entries split at colons, onto a
 * desktop family.
 */
#include "Platform/Session/DesktopFamily.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

TEST(DesktopFamily, CurrentDesktopNamesTheFamily) {
    // Matching ignores case, an unset or empty value gives other, and a Flashback entry gives
    // other even when GNOME follows it.
    const std::pair<const char*, DesktopFamily> cases[] = {
        {nullptr, DesktopFamily::other},
        {"", DesktopFamily::other},
        {"sway", DesktopFamily::wlroots},
        {"SWAY", DesktopFamily::wlroots},
        {"KDE", DesktopFamily::kde},
        {"GNOME", DesktopFamily::gnome},
        // Distributions put their own name first.
        {"ubuntu:GNOME", DesktopFamily::gnome},
        {"GNOME-Classic:GNOME", DesktopFamily::gnome},
        // Flashback has the GNOME name but another window manager.
        {"GNOME-Flashback:GNOME", DesktopFamily::other},
        {"XFCE", DesktopFamily::other},
        {"X-Cinnamon:", DesktopFamily::other},
        {":KDE", DesktopFamily::kde},
    };
    // A null name is printed as "(unset)" so a failing case still says which input it was.
    for (const auto& [desktop, family] : cases)
        EXPECT_EQ(classifyDesktop(desktop), family) << (desktop ? desktop : "(unset)");
}

} // namespace
} // namespace lumaret

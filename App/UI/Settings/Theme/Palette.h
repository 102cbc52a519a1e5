#pragma once

#include "App/UI/Settings/Theme/DynamicColor.h"

namespace lumaret {

// The named colours of the panel's chrome: text, hairlines, sections, rows,
// chips, status lines and opaque backdrops. Constants, resolved per appearance
// when painted.
struct Palette {
    Palette() = delete;

    static constexpr DynamicColor labelPrimary = DynamicColor::dynamic(
        0x111111, 1, 0xF2F2F2, 1, ColorValue{0x000000, 1}, ColorValue{0xFFFFFF, 1});
    static constexpr DynamicColor labelSecondary = DynamicColor::dynamic(
        0x000000, 0.6, 0xFFFFFF, 0.7, ColorValue{0x000000, 0.8}, ColorValue{0xFFFFFF, 0.85});
    static constexpr DynamicColor separator = DynamicColor::dynamic(
        0xEDEDED, 1, 0x2C2C2C, 1, ColorValue{0xA8A8A8, 1}, ColorValue{0x6A6A6A, 1});
    static constexpr DynamicColor sectionFill = DynamicColor::dynamic(
        0x000000, 0.045, 0xFFFFFF, 0.07, ColorValue{0x000000, 0.08}, ColorValue{0xFFFFFF, 0.12});
    // Invisible unless contrast is increased.
    static constexpr DynamicColor sectionRim = DynamicColor::dynamic(
        0x000000, 0, 0xFFFFFF, 0, ColorValue{0x000000, 0.25}, ColorValue{0xFFFFFF, 0.28});
    static constexpr DynamicColor rowHover = DynamicColor::dynamic(
        0x000000, 0.035, 0xFFFFFF, 0.045, ColorValue{0x000000, 0.08}, ColorValue{0xFFFFFF, 0.1});
    static constexpr DynamicColor rowLinked = DynamicColor::dynamic(
        0x000000, 0.06, 0xFFFFFF, 0.08, ColorValue{0x000000, 0.14}, ColorValue{0xFFFFFF, 0.18});
    static constexpr DynamicColor rowLinkedInactive =
        DynamicColor::dynamic(0x000000, 0.04, 0xFFFFFF, 0.05);
    static constexpr DynamicColor chipPad = DynamicColor::dynamic(0xFFFFFF, 1, 0x3A3A3C, 1);
    static constexpr DynamicColor chipRim = DynamicColor::dynamic(0x000000, 0.14, 0xFFFFFF, 0.16);
    static constexpr DynamicColor railGhost = DynamicColor::dynamic(
        0x000000, 0.25, 0xFFFFFF, 0.3, ColorValue{0x000000, 0.45}, ColorValue{0xFFFFFF, 0.5});
    static constexpr DynamicColor chipDot = DynamicColor::dynamic(0x111111, 1, 0xF2F2F2, 1);
    static constexpr DynamicColor sidebarOpaque = DynamicColor::dynamic(0xF0F0F0, 1, 0x1E1E1E, 1);
    static constexpr DynamicColor overlayOpaque = DynamicColor::dynamic(0xFAFAFA, 1, 0x262626, 1);
    static constexpr DynamicColor overlayOpaqueRim = DynamicColor::dynamic(
        0x000000, 0.1, 0xFFFFFF, 0.12, ColorValue{0x000000, 0.3}, ColorValue{0xFFFFFF, 0.3});

    // The extra rim of a lit edge in a chip under increased contrast: the
    // primary label colour at 0.55 in every appearance.
    static constexpr DynamicColor chipStrongRim = labelPrimary.opacity(0.55);

    // Green and orange of our own for status lines (fine, needs attention);
    // the increased-contrast variants are darker on light and lighter on dark.
    static constexpr DynamicColor statusOK = DynamicColor::dynamic(
        0x2F9E44, 1, 0x3DC45C, 1, ColorValue{0x1E7A33, 1}, ColorValue{0x62DB7C, 1});
    static constexpr DynamicColor statusWarn = DynamicColor::dynamic(
        0xE8850C, 1, 0xFF9F2E, 1, ColorValue{0xB35F00, 1}, ColorValue{0xFFB24D, 1});

    // The opaque background of the panel and of every window of ours.
    static constexpr DynamicColor windowBackground = DynamicColor::dynamic(
        0xECECEC, 1, 0x2A2A2A, 1, ColorValue{0xF4F4F4, 1}, ColorValue{0x1E1E1E, 1});
    // Text fields and lists inside those windows.
    static constexpr DynamicColor fieldBackground = DynamicColor::dynamic(
        0xFFFFFF, 1, 0x1E1E1E, 1, ColorValue{0xFFFFFF, 1}, ColorValue{0x000000, 1});
    // The face of a push button or a pop-up button.
    static constexpr DynamicColor controlFace = DynamicColor::dynamic(
        0xFBFBFB, 1, 0x3F3F42, 1, ColorValue{0xFFFFFF, 1}, ColorValue{0x48484C, 1});
    // Selections, focus rings and the switch that is on.
    static constexpr DynamicColor accent = DynamicColor::dynamic(
        0x007AFF, 1, 0x0A84FF, 1, ColorValue{0x0040DD, 1}, ColorValue{0x409CFF, 1});
    // Links, as the desktop draws them: readable on the window's background.
    static constexpr DynamicColor link = DynamicColor::dynamic(
        0x005FCC, 1, 0x419CFF, 1, ColorValue{0x0049A3, 1}, ColorValue{0x70B5FF, 1});

    static constexpr DynamicColor sidebarFlatLight = DynamicColor::fixed({0xF0F0F0, 1});
    static constexpr DynamicColor sidebarDarkRim = DynamicColor::fixed({0x6B6B6B, 0.9});
};

} // namespace lumaret

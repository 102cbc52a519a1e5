#pragma once

#include "App/UI/Settings/Theme/DynamicColor.h"
#include "App/UI/Settings/Theme/Palette.h"

namespace lumaret {

// The ink of text and symbols by their place in a page's hierarchy.
struct PanelInk {
    enum class Level { heading, primary, secondary };

    Level level = Level::primary;

    // Headings are inked as primary text.
    constexpr DynamicColor color() const {
        return level == Level::secondary ? Palette::labelSecondary : Palette::labelPrimary;
    }
    constexpr bool operator==(const PanelInk&) const = default;
};

constexpr PanelInk panelInk(PanelInk::Level level) {
    return PanelInk{level};
}

// The fill of a shape behind a row while the pointer is over it: clear while
// off, so the shape keeps its place and shows nothing.
struct HoverFill {
    bool on = false;

    constexpr DynamicColor color() const {
        return on ? Palette::rowHover : DynamicColor::fixed(ColorValue::clear());
    }
};

// The colour of a hairline.
struct GlassLine {
    constexpr DynamicColor color() const { return Palette::separator; }
};

} // namespace lumaret

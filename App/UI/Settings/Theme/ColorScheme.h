#pragma once

#include "Platform/Appearance/Appearance.h"

namespace lumaret {

// The two inputs of the drawing palettes that come from the appearance.
enum class ColorScheme { light, dark };
enum class ColorSchemeContrast { standard, increased };

constexpr ColorScheme colorScheme(const Appearance& appearance) {
    return appearance.dark ? ColorScheme::dark : ColorScheme::light;
}
constexpr ColorSchemeContrast colorSchemeContrast(const Appearance& appearance) {
    return appearance.increasedContrast ? ColorSchemeContrast::increased
                                        : ColorSchemeContrast::standard;
}

} // namespace lumaret

#pragma once

#include "App/UI/Settings/Theme/ColorValue.h"
#include "Platform/Appearance/Appearance.h"

#include <cstdint>
#include <optional>

namespace lumaret {

// The four appearances a dynamic colour knows.
enum class AppearanceName { aqua, darkAqua, highContrastAqua, highContrastDarkAqua };

constexpr AppearanceName appearanceName(const Appearance& appearance) {
    if (appearance.dark)
        return appearance.increasedContrast ? AppearanceName::highContrastDarkAqua
                                            : AppearanceName::darkAqua;
    return appearance.increasedContrast ? AppearanceName::highContrastAqua : AppearanceName::aqua;
}

// A colour that follows the appearance: a light and a dark variant, each with
// an optional variant for increased contrast. It holds only the values and is
// resolved anew for each appearance it is painted in.
class DynamicColor {
public:
    // Light colour and alpha, dark colour and alpha, then the increased-contrast
    // variants; an absent one falls back to its plain variant.
    static constexpr DynamicColor dynamic(std::uint32_t light, double lightAlpha,
                                          std::uint32_t dark, double darkAlpha,
                                          std::optional<ColorValue> hcLight = std::nullopt,
                                          std::optional<ColorValue> hcDark = std::nullopt) {
        return DynamicColor({light, lightAlpha}, {dark, darkAlpha}, hcLight, hcDark);
    }

    // The same colour in every appearance.
    static constexpr DynamicColor fixed(ColorValue color) {
        return DynamicColor(color, color, std::nullopt, std::nullopt);
    }

    // No appearance, or one the table does not know, gives the light variant.
    constexpr ColorValue resolve(std::optional<AppearanceName> appearance) const {
        if (!appearance)
            return light_;
        switch (*appearance) {
        case AppearanceName::darkAqua:
            return dark_;
        case AppearanceName::highContrastDarkAqua:
            return hcDark_.value_or(dark_);
        case AppearanceName::highContrastAqua:
            return hcLight_.value_or(light_);
        case AppearanceName::aqua:
            break;
        }
        return light_;
    }
    constexpr ColorValue resolve(const Appearance& appearance) const {
        return resolve(appearanceName(appearance));
    }
    // In the process's current appearance.
    ColorValue resolve() const;

    // Every variant's alpha multiplied by `factor`.
    constexpr DynamicColor opacity(double factor) const {
        return DynamicColor(light_.opacity(factor), dark_.opacity(factor),
                            hcLight_ ? std::optional(hcLight_->opacity(factor)) : std::nullopt,
                            hcDark_ ? std::optional(hcDark_->opacity(factor)) : std::nullopt);
    }

    bool operator==(const DynamicColor&) const = default;

private:
    constexpr DynamicColor(ColorValue light, ColorValue dark, std::optional<ColorValue> hcLight,
                           std::optional<ColorValue> hcDark)
        : light_(light), dark_(dark), hcLight_(hcLight), hcDark_(hcDark) {}

    ColorValue light_;
    ColorValue dark_;
    std::optional<ColorValue> hcLight_;
    std::optional<ColorValue> hcDark_;
};

} // namespace lumaret

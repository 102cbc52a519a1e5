#pragma once

#include <QColor>

#include <cstdint>

namespace lumaret {

// One sRGB colour as the interface's tables write it: 0xRRGGBB and an alpha
// from 0 to 1. Kept as plain numbers so tables compare exactly; made into a
// QColor only when painting.
struct ColorValue {
    std::uint32_t hex = 0;
    double alpha = 1;

    // The fully transparent colour.
    static constexpr ColorValue clear() { return {0x000000, 0}; }

    constexpr double red() const { return ((hex >> 16) & 0xFF) / 255.0; }
    constexpr double green() const { return ((hex >> 8) & 0xFF) / 255.0; }
    constexpr double blue() const { return (hex & 0xFF) / 255.0; }

    // The same colour with its alpha multiplied by `factor`.
    constexpr ColorValue opacity(double factor) const { return {hex, alpha * factor}; }

    QColor toQColor() const {
        return QColor::fromRgbF(static_cast<float>(red()), static_cast<float>(green()),
                                static_cast<float>(blue()), static_cast<float>(alpha));
    }

    bool operator==(const ColorValue&) const = default;
};

} // namespace lumaret

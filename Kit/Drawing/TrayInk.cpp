/*
 * Picks the colour of the tray glyph from what the tray reveals about itself, falling back to an
 * edged glyph when nothing is known. Black or white is chosen by comparing the sRGB relative
 * luminance of the background against both.
 */
#include "Kit/Drawing/TrayInk.h"

#include <cmath>

namespace lumaret {

namespace {

double linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The contrast ratio of two luminances, 1 (none) to 21 (black on white).
double contrast(double a, double b) {
    return a > b ? (a + 0.05) / (b + 0.05) : (b + 0.05) / (a + 0.05);
}

} // namespace

double Rgb::luminance() const {
    return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

Rgb TrayInk::contrasting(Rgb background) {
    const double l = background.luminance();
    // White has luminance 1 and black 0; on a tie black wins.
    return contrast(l, 1.0) > contrast(l, 0.0) ? white : black;
}

TrayInk TrayInk::choose(std::optional<Rgb> announcedForeground, std::optional<Rgb> background,
                        bool darkScheme) {
    if (announcedForeground)
        return {*announcedForeground, std::nullopt};
    if (background)
        return {contrasting(*background), std::nullopt};
    return darkScheme ? TrayInk{white, black} : TrayInk{black, white};
}

} // namespace lumaret

#pragma once

#include <cstdint>
#include <optional>

namespace lumaret {

// A colour of 8 bits a channel, as the tray and the screen give it.
struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const Rgb&) const = default;

    // Relative luminance (0 black, 1 white) of the sRGB colour.
    double luminance() const;
};

// How the tray glyph is inked: in one colour, or (where the tray's colours
// cannot be known) in one colour edged with its opposite, so that it reads on a
// dark tray and on a light one alike.
struct TrayInk {
    Rgb ink;
    // Set for the edged glyph: the colour of its edge.
    std::optional<Rgb> edge;

    bool operator==(const TrayInk&) const = default;

    static constexpr Rgb black{0, 0, 0};
    static constexpr Rgb white{255, 255, 255};

    // What the tray tells about itself, best first: the foreground colour it
    // announces for its icons, then the colour seen behind the icon. Where
    // neither is known the glyph is edged, its ink after the colour scheme
    // (trays mostly follow it) and its edge the opposite.
    static TrayInk choose(std::optional<Rgb> announcedForeground, std::optional<Rgb> background,
                          bool darkScheme);
    // Black or white, whichever contrasts more with `background`.
    static Rgb contrasting(Rgb background);
};

} // namespace lumaret

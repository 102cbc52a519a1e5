#pragma once

#include <QMarginsF>
#include <QRect>
#include <QRectF>

#include <optional>

namespace lumaret {

// Where the panel goes on its screen, in Qt's y-down screen coordinates: 8 px
// under the tray icon and centred on it; where the tray reports no place for
// its icon, at the top right of the screen, 8 px in. The panel is as tall as
// its page but never reaches closer than 8 px to the bottom of the screen's
// available area. A tray at the bottom of the screen opens the panel above the
// icon instead, 8 px clear of it, since under it there is no room at all.
// A window manager's frame around the window (the tray-less panel's) counts
// as part of it: the whole frame keeps those 8 px from the screen's edges.
struct PanelPlacement {
    static constexpr int width = 340;
    static constexpr int gap = 8;

    struct Screen {
        QRectF frame;     // the whole screen
        QRectF available; // without panels and docks
    };

    struct Input {
        // The tray icon's rectangle; nothing (or an empty one) when unknown.
        std::optional<QRectF> anchor;
        std::optional<Screen> screen;
        double contentHeight = 480;
        // The window manager's frame around the window; none for a frameless one.
        QMarginsF windowFrame{};
    };

    struct Result {
        // The window's own area, without its frame.
        QRect target;
        // The tallest the panel may be there.
        double available = 0;
        bool operator==(const Result&) const = default;
    };

    // Nothing without a screen.
    static std::optional<Result> place(const Input& input);
};

} // namespace lumaret

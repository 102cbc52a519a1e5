#pragma once

#include "App/UI/Settings/Theme/ColorScheme.h"
#include "App/UI/Settings/Theme/ColorValue.h"
#include "App/UI/Settings/Theme/SystemGates.h"
#include "Platform/Appearance/Appearance.h"

#include <QRectF>

class QPainter;
class QWidget;

namespace lumaret {

// The background of a group of rows. On panel glass (where the system has the
// glass look) a tinted glass rounded rectangle of the given radius, with the
// content at the page's fade; otherwise either nothing (`plain`) or a lightly
// filled rounded section of radius 12 with a rim that only increased contrast
// shows. The flat island ignores `radius`.
struct PanelIsland {
    double radius = 12;
    bool plain = false;

    static constexpr double flatRadius = 12;
    static constexpr double rimWidth = 1;

    enum class Kind { glass, plain, flat };

    // What to draw, decided from the island and its environment.
    struct Look {
        Kind kind = Kind::flat;
        double radius = flatRadius;
        ColorValue fill = ColorValue::clear();
        ColorValue rim = ColorValue::clear();
        double rimWidth = 0;
        // The opacity of the content drawn on the island (not of the island).
        double contentOpacity = 1;

        bool operator==(const Look&) const = default;
    };

    Look look(bool glass, double fade, const Appearance& appearance,
              const SystemGates& gates = SystemGates::current()) const;
    // Reads glass and fade from `widget`'s panel environment and the current
    // appearance.
    Look look(const QWidget* widget) const;

    // The tint of the glass of an island.
    static ColorValue material(ColorScheme scheme);
    // The system's glass material is available; this desktop supplies none.
    static bool systemGlass();

    // Draws the island's background (not its content) filling `rect`.
    static void paint(QPainter& painter, const QRectF& rect, const Look& look);
};

// The island applied to content, as the panel's views apply it.
constexpr PanelIsland panelIsland(double radius, bool plain) {
    return PanelIsland{radius, plain};
}

} // namespace lumaret

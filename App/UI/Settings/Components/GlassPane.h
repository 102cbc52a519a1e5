#pragma once

#include "App/UI/Settings/Theme/ColorValue.h"
#include "App/UI/Settings/Theme/SystemGates.h"
#include "Platform/Appearance/Appearance.h"

#include <QPainterPath>

class QPainter;

namespace lumaret {

// The backdrop of an overlay or a sidebar, drawn behind the view that sits on
// it, in the view's shape. Reduced transparency always gets an opaque pane;
// otherwise glass where the system has the glass look, else a material. This
// desktop has no materials of its own, so a material is a translucent tint
// chosen to read like one.
struct GlassPane {
    enum class Kind { sidebar, overlay };

    enum class Backdrop { opaque, glass, material };

    // What to draw behind the view.
    struct Look {
        Backdrop backdrop = Backdrop::material;
        ColorValue fill = ColorValue::clear();
        ColorValue rim = ColorValue::clear();
        double rimWidth = 0;
        // The rim is clipped to the shape, so only its inner half shows.
        bool rimClipped = false;

        bool operator==(const Look&) const = default;
    };

    QPainterPath shape;
    Kind kind = Kind::overlay;

    static Look look(Kind kind, const Appearance& appearance,
                     const SystemGates& gates = SystemGates::current());

    // Draws the backdrop of `shape` (in the painter's coordinates).
    static void paint(QPainter& painter, const QPainterPath& shape, const Look& look);
    void paint(QPainter& painter, const Appearance& appearance) const {
        paint(painter, shape, look(kind, appearance));
    }
};

} // namespace lumaret

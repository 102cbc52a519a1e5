/*
 * Decides an island's look from the requested glass, the page fade, the appearance and the system
 * gates, then paints it. Glass wins when both the caller and the gates allow it; next comes plain,
 * and otherwise a flat section. look(widget) fetches glass and fade from the panel environment.
 * paint fills a continuous rounded rectangle and strokes an inset rim.
 */
#include "App/UI/Settings/Components/PanelIsland.h"

#include "App/UI/ContinuousCorners.h"
#include "App/UI/Panel/ControlCenterGlass.h"
#include "App/UI/Settings/Theme/Palette.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace lumaret {

namespace {

// Opacity of the grey glass tint chosen by material() for the colour scheme.
constexpr double materialOpacity = 0.52;
// sRGB grey at white levels 0.1 and 0.9.
constexpr std::uint32_t darkGrey = 0x1A1A1A;
constexpr std::uint32_t lightGrey = 0xE6E6E6;

} // namespace

PanelIsland::Look PanelIsland::look(bool glass, double fade, const Appearance& appearance,
                                    const SystemGates& gates) const {
    // Only this kind carries a content opacity other than 1; the fade is clamped, so 1.3 gives 1
    // and -0.2 gives 0.
    if (glass && gates.glass) {
        Look result;
        result.kind = Kind::glass;
        result.radius = radius;
        result.fill = material(colorScheme(appearance));
        result.contentOpacity = std::clamp(fade, 0.0, 1.0);
        return result;
    }
    // Plain has no fill or rim, and paint draws nothing for it.
    if (plain) {
        Look result;
        result.kind = Kind::plain;
        result.radius = 0;
        return result;
    }
    Look result;
    result.kind = Kind::flat;
    // The flat kind takes flatRadius, not the island's own radius.
    result.radius = flatRadius;
    result.fill = Palette::sectionFill.resolve(appearance);
    result.rim = Palette::sectionRim.resolve(appearance);
    result.rimWidth = rimWidth;
    return result;
}

PanelIsland::Look PanelIsland::look(const QWidget* widget) const {
    return look(PanelEnvironment::glass(widget), PanelEnvironment::fade(widget),
                PanelEnvironment::appearance());
}

ColorValue PanelIsland::material(ColorScheme scheme) {
    return {scheme == ColorScheme::dark ? darkGrey : lightGrey, materialOpacity};
}

bool PanelIsland::systemGlass() {
    // Glass needs both the system's look and a material to draw it with.
    return SystemGates::current().glass && ControlCenterGlass::glass().has_value();
}

void PanelIsland::paint(QPainter& painter, const QRectF& rect, const Look& look) {
    // Returns before save(), so nothing is drawn for plain or empty rects.
    if (look.kind == Kind::plain || rect.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(rect, look.radius), look.fill.toQColor());
    if (look.rimWidth > 0 && look.rim.alpha > 0) {
        // Stroked inside the outline, so the rim never spills over the island.
        const double inset = look.rimWidth / 2;
        painter.setPen(QPen(look.rim.toQColor(), look.rimWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(continuousRoundedRect(rect.adjusted(inset, inset, -inset, -inset),
                                               std::max(0.0, look.radius - inset)));
    }
    painter.restore();
}

} // namespace lumaret

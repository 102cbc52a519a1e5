#include "App/UI/Settings/Components/GlassPane.h"

#include "App/UI/Settings/Theme/Palette.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>

namespace lumaret {

namespace {

// The tint of the dark sidebar's glass: sRGB (93, 98, 107) at 0.15.
constexpr ColorValue darkSidebarGlass{0x5D626B, 0.15};
// Stand-ins for the system's materials and its regular glass, which this
// desktop does not have: translucent greys that keep text on them legible.
constexpr ColorValue regularGlassLight{0xF5F5F5, 0.6};
constexpr ColorValue regularGlassDark{0x2A2A2A, 0.6};
constexpr ColorValue regularMaterialLight{0xF2F2F2, 0.85};
constexpr ColorValue regularMaterialDark{0x2C2C2C, 0.85};
constexpr ColorValue ultraThinMaterialDark{0x1E1E1E, 0.55};

} // namespace

GlassPane::Look GlassPane::look(Kind kind, const Appearance& appearance, const SystemGates& gates) {
    Look result;
    if (appearance.reduceTransparency) {
        result.backdrop = Backdrop::opaque;
        result.rimWidth = 1;
        if (kind == Kind::overlay) {
            result.fill = Palette::overlayOpaque.resolve(appearance);
            result.rim = Palette::overlayOpaqueRim.resolve(appearance);
        } else {
            result.fill = Palette::sidebarOpaque.resolve(appearance);
            result.rim = ColorValue::clear();
        }
        return result;
    }
    if (gates.glass) {
        result.backdrop = Backdrop::glass;
        if (kind == Kind::sidebar && appearance.dark) {
            result.fill = darkSidebarGlass;
            result.rim = Palette::sidebarDarkRim.resolve(appearance);
            result.rimWidth = 2;
            result.rimClipped = true;
        } else {
            result.fill = appearance.dark ? regularGlassDark : regularGlassLight;
        }
        return result;
    }
    result.backdrop = Backdrop::material;
    if (kind == Kind::overlay)
        result.fill = appearance.dark ? regularMaterialDark : regularMaterialLight;
    else if (appearance.dark)
        result.fill = ultraThinMaterialDark;
    else
        result.fill = Palette::sidebarFlatLight.resolve(appearance);
    return result;
}

void GlassPane::paint(QPainter& painter, const QPainterPath& shape, const Look& look) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, look.fill.toQColor());
    if (look.rimWidth > 0 && look.rim.alpha > 0) {
        if (look.rimClipped) {
            // The raster engine's clips are hard-edged: cut the stroke's outline
            // to the shape instead and fill what is left, antialiased.
            QPainterPathStroker stroker;
            stroker.setWidth(look.rimWidth);
            painter.fillPath(stroker.createStroke(shape).intersected(shape), look.rim.toQColor());
        } else {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(look.rim.toQColor(), look.rimWidth));
            painter.drawPath(shape);
        }
    }
    painter.restore();
}

} // namespace lumaret

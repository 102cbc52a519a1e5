/*
 * Sizes and paints the chip pad: a fixed-size card with continuous rounded corners, filled in the
 * palette's pad colour, with its rim stroked inside its outline.
 */
#include "App/UI/Settings/ChipPad.h"

#include "App/UI/ContinuousCorners.h"
#include "App/UI/Settings/Palette.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace lumaret {

double ChipPad::px(double displayScale) {
    // Clamping the scale at 1 keeps the rim at most one point; scale 2 gives 0.5, and scale 0.75
    // gives 1.
    return 1 / std::max(displayScale, 1.0);
}

ChipPad ChipPad::make(const Appearance& appearance, double displayScale) {
    return {QRectF(QPointF(0, 0), size), Palette::chipPad.resolve(appearance),
            Palette::chipRim.resolve(appearance), px(displayScale)};
}

QRectF ChipPad::frame(const QRectF& available) {
    return {available.center() - QPointF(size.width() / 2, size.height() / 2), size};
}

QPainterPath insideStrokePath(const QRectF& rect, double radius, double lineWidth) {
    // Half the line keeps the stroke inside rect, and the radius shrinks to match, never below 0.
    const double inset = lineWidth / 2;
    return continuousRoundedRect(rect.adjusted(inset, inset, -inset, -inset),
                                 std::max(0.0, radius - inset));
}

void ChipPad::paint(QPainter& painter) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(rect, radius), fill.toQColor());
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(rim.toQColor(), rimWidth));
    painter.drawPath(insideStrokePath(rect, radius, rimWidth));
    painter.restore();
}

} // namespace lumaret

/*
 * Geometry and painting shared by the edge and corner chips: the fixed-size pad card, its
 * placement centred in a frame, the setup of a chip widget as a decoration, and the dashed pen for
 * an unassigned chip's ghost.
 */
#include "App/UI/Settings/Components/ChipPad.h"

#include "App/UI/ContinuousCorners.h"
#include "App/UI/Settings/Components/AccessibilityHidden.h"
#include "App/UI/Settings/Theme/Palette.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace lumaret {

double ChipPad::px(double displayScale) {
    // Scale 2 gives 0.5 pt, and any scale below 1 gives 1 pt.
    return 1 / std::max(displayScale, 1.0);
}

ChipPad ChipPad::make(const Appearance& appearance, double displayScale) {
    return {QRectF(QPointF(0, 0), size), Palette::chipPad.resolve(appearance),
            Palette::chipRim.resolve(appearance), px(displayScale)};
}

QRectF ChipPad::frame(const QRectF& available) {
    return {available.center() - QPointF(size.width() / 2, size.height() / 2), size};
}

void ChipPad::makeDecoration(QWidget& chip) {
    chip.setFixedSize(size.toSize());
    // Clicks and hovers pass through to whatever lies beneath the chip.
    chip.setAttribute(Qt::WA_TransparentForMouseEvents);
    AccessibilityHidden::install(&chip);
}

QPen ChipPad::ghostPen(const ColorValue& color, double lineWidth, double dash) {
    QPen pen(color.toQColor(), lineWidth, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    // Qt measures dashes in line widths.
    pen.setDashPattern({dash / lineWidth, dash / lineWidth});
    pen.setDashOffset(0);
    return pen;
}

QPainterPath insideStrokePath(const QRectF& rect, double radius, double lineWidth) {
    // Insetting by half the line keeps the stroke within rect; the radius, clamped at 0, shrinks
    // by the same amount so the curve stays parallel.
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

/*
 * Decides when the focus ring shows, and strokes it just inside a given outline.
 */
#include "App/UI/Settings/Components/FocusRing.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace lumaret {

bool FocusRing::shows(const QWidget& widget) {
    return widget.hasFocus();
}

void FocusRing::paint(QPainter& painter, const QRectF& outline, double radius,
                      const Appearance& appearance) {
    const double half = width / 2;
    // A pen is centred on its path, so the path is inset by half the width; width 2 with radius 6
    // draws 1 in, at radius 5.
    const QRectF centre = outline.adjusted(half, half, -half, -half);
    const double r = std::max(0.0, radius - half);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color.resolve(appearance).toQColor(), width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(centre, r, r);
    painter.restore();
}

} // namespace lumaret

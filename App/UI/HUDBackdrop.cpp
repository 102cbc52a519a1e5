/*
 * Paints the heads-up display's rounded backdrop in the palette's window colour. By default it
 * fills a translucent antialiased rounded box; after setOpaque(true) it fills its whole rectangle
 * opaquely. The widget lets mouse events through.
 */
#include "App/UI/HUDBackdrop.h"

#include <QPainter>
#include <QPainterPath>

namespace lumaret {

HUDBackdrop::HUDBackdrop(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void HUDBackdrop::setOpaque(bool opaque) {
    if (opaque == opaque_)
        return;
    opaque_ = opaque;
    update();
}

QRegion HUDBackdrop::shape(const QRect& frame) {
    QPainterPath path;
    path.addRoundedRect(QRectF(frame), radius, radius);
    // Flattening the curves and converting to an integer polygon rounds the corner outline to
    // whole pixels, as a region needs.
    return QRegion(path.toFillPolygon().toPolygon());
}

void HUDBackdrop::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor fill = palette().color(QPalette::Window);
    if (opaque_) {
        // The window's shape rounds the corners: everything inside it is opaque.
        painter.fillRect(rect(), fill);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    fill.setAlphaF(static_cast<float>(opacity));
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(path, fill);
}

} // namespace lumaret

/*
 * Draws a thin, 35% white rounded outline around its own rectangle and lets mouse events through.
 */
#include "App/UI/HUDRim.h"

#include <QPainter>

namespace lumaret {

HUDRim::HUDRim(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void HUDRim::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor white(Qt::white);
    white.setAlphaF(0.35f);
    painter.setPen(QPen(white, 1.0));
    painter.setBrush(Qt::NoBrush);
    // Insetting by half a pixel puts the 1-pixel pen on pixel centres, so the stroke stays crisp
    // and is not clipped at the widget's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

} // namespace lumaret

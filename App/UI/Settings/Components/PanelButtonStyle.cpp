/*
 * Derives a button's capsule metrics from its control size and state, then measures, shapes and
 * paints from them. size() and paint() build the same font from the capsule, so a button given its
 * measured width draws its label without eliding.
 */
#include "App/UI/Settings/Components/PanelButtonStyle.h"

#include "App/UI/ContinuousCorners.h"
#include "App/UI/Settings/Theme/Modifiers.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace lumaret {

PanelButtonStyle::Capsule PanelButtonStyle::capsule(ControlSize size, bool pressed, bool enabled) {
    // Small and mini share the 11 px, 10 pt padding, 20 pt metrics; every other size gets 13 px,
    // 12 pt and 24 pt.
    const bool small = size == ControlSize::small || size == ControlSize::mini;
    Capsule result;
    result.fontPixelSize = small ? 11 : 13;
    result.sidePadding = small ? 10 : 12;
    result.height = small ? 20 : 24;
    result.fillOpacity = pressed ? 0.35 : 0.25;
    result.opacity = enabled ? 1 : 0.4;
    return result;
}

QFont PanelButtonStyle::font(const Capsule& capsule) {
    QFont result = QApplication::font();
    result.setPixelSize(capsule.fontPixelSize);
    return result;
}

QSizeF PanelButtonStyle::size(const Capsule& capsule, const QString& label) {
    const QFontMetricsF metrics(font(capsule));
    // A label 40.3 px wide at regular size gives ceil 41 plus 24, a capsule of 65 x 24.
    return {std::ceil(metrics.horizontalAdvance(label)) + 2 * capsule.sidePadding, capsule.height};
}

QPainterPath PanelButtonStyle::shape(const QRectF& rect) {
    // A radius of half the shorter side makes fully rounded ends: 12 for a 65 x 24 rect.
    return continuousRoundedRect(rect, std::min(rect.width(), rect.height()) / 2);
}

void PanelButtonStyle::paint(QPainter& painter, const QRectF& rect, const Capsule& capsule,
                             const QString& label, const Appearance& appearance) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied rather than set, so an outer fade compounds: 0.5 from the painter times 0.4 when
    // disabled gives 0.2.
    painter.setOpacity(painter.opacity() * capsule.opacity);
    QColor fill(Qt::white);
    fill.setAlphaF(static_cast<float>(capsule.fillOpacity));
    painter.fillPath(shape(rect), fill);
    painter.setFont(font(capsule));
    painter.setPen(panelInk(PanelInk::Level::primary).color().resolve(appearance).toQColor());
    const QRectF text = rect.adjusted(capsule.sidePadding, 0, -capsule.sidePadding, 0);
    const QFontMetricsF metrics(painter.font());
    // When the rect is narrower than the measured size, the label is cut with an ellipsis to fit
    // between the paddings.
    painter.drawText(text, Qt::AlignCenter | Qt::TextSingleLine,
                     metrics.elidedText(label, Qt::ElideRight, text.width()));
    painter.restore();
}

} // namespace lumaret

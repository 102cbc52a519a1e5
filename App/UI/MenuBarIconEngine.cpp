/*
 * Draws the tray glyph only when a painter or a pixmap request asks for it. paint fits
 * MenuBarIcon's point geometry into the given rect, draws it onto a transparent layer at the
 * device's pixel ratio, then composites that layer at reduced opacity when dimmed. pixmap and
 * scaledPixmap make a transparent pixmap and fill it through paint.
 */
#include "App/UI/MenuBarIconEngine.h"

#include "App/UI/MenuBarIcon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace lumaret {

namespace {

// How much ink the dimmed icon keeps.
constexpr double dimmedAlpha = 0.4;

QColor colour(Rgb rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

} // namespace

void MenuBarIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) {
    // The glyph's own proportions, as large as fits, centred.
    const double scale =
        std::min(rect.width() / MenuBarIcon::width, rect.height() / MenuBarIcon::height);
    // An empty rect gives a scale of zero, and nothing is drawn.
    if (scale <= 0)
        return;
    // Drawn whole on a layer and faded as one, so that a dimmed edge does not
    // show through the ink.
    const double ratio =
        painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    // The layer is sized in device pixels; with its ratio set, it covers exactly `rect` in logical
    // units when drawn at its top-left.
    QImage layer(rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter glyph(&layer);
        // For example, a 40x16 rect gives a scale of min(2, 1) = 1, so the 20x16 glyph is shifted
        // by (10, 0).
        glyph.translate((rect.width() - MenuBarIcon::width * scale) / 2,
                        (rect.height() - MenuBarIcon::height * scale) / 2);
        glyph.scale(scale, scale);
        // With no edge, an invalid QColor is passed, and draw lays no edge.
        MenuBarIcon::draw(glyph, colour(ink_.ink), ink_.edge ? colour(*ink_.edge) : QColor());
    }
    painter->save();
    // The caller's opacity is multiplied, not replaced, and save/restore hand the painter back
    // unchanged.
    painter->setOpacity(painter->opacity() * (dimmed_ ? dimmedAlpha : 1.0));
    painter->drawImage(rect.topLeft(), layer);
    painter->restore();
}

QPixmap MenuBarIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap MenuBarIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                        qreal scale) {
    // The buffer is size × scale device pixels but `size` logical units, so paint works in logical
    // units at any scale; pixmap passes 1.
    QPixmap pixmap(size * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
}

QString MenuBarIconEngine::key() const {
    return QStringLiteral("lumaret-tray");
}

QString MenuBarIconEngine::iconName() {
    return QString::fromLatin1(MenuBarIcon::themeName);
}

} // namespace lumaret

#include "App/UI/MenuBarIconEngine.h"

#include "App/UI/MenuBarIcon.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace lumaret {

namespace {

// How much ink the dimmed icon keeps.
constexpr double dimmedAlpha = 0.4;

} // namespace

void MenuBarIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) {
    // The glyph's own proportions, as large as fits, centred.
    const double scale =
        std::min(rect.width() / MenuBarIcon::width, rect.height() / MenuBarIcon::height);
    if (scale <= 0)
        return;
    painter->save();
    painter->translate(rect.x() + (rect.width() - MenuBarIcon::width * scale) / 2,
                       rect.y() + (rect.height() - MenuBarIcon::height * scale) / 2);
    painter->scale(scale, scale);
    painter->setOpacity(painter->opacity() * (dimmed_ ? dimmedAlpha : 1.0));
    MenuBarIcon::draw(*painter, MenuBarIcon::ink(darkTray_));
    painter->restore();
}

QPixmap MenuBarIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap MenuBarIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                        qreal scale) {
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

} // namespace lumaret

#include "App/UI/Settings/Art/AppIconEngine.h"

#include "App/UI/Settings/Art/AppIconArt.h"

#include <QPainter>

#include <algorithm>

namespace lumaret {

QPixmap AppIconEngine::pixmap(const QSize& size, QIcon::Mode, QIcon::State) {
    // The icon is square: the shorter side decides.
    const int side = std::min(size.width(), size.height());
    if (side <= 0)
        return {};
    auto found = drawn_.find(side);
    if (found == drawn_.end())
        found = drawn_.emplace(side, QPixmap::fromImage(AppIconArt::image(side))).first;
    return found->second;
}

void AppIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                          QIcon::State state) {
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1;
    const QSize pixels = (QSizeF(rect.size()) * ratio).toSize();
    QPixmap drawn = pixmap(pixels, mode, state);
    drawn.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect, drawn);
}

QSize AppIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    const int side = std::min(size.width(), size.height());
    return {side, side};
}

QIconEngine* AppIconEngine::clone() const {
    return new AppIconEngine(*this);
}

QString AppIconEngine::key() const {
    return QStringLiteral("lumaret-app-icon");
}

} // namespace lumaret

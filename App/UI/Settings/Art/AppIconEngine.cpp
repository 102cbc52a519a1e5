#include "App/UI/Settings/Art/AppIconEngine.h"

#include "App/DataFile.h"
#include "App/UI/Settings/Art/AppIconArt.h"

#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QString>

#include <algorithm>

namespace lumaret {

void AppIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                          QIcon::State state) {
    const int side = std::min(rect.width(), rect.height());
    if (side <= 0)
        return;
    painter->drawPixmap(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2,
                        pixmap(QSize(side, side), mode, state));
}

QPixmap AppIconEngine::pixmap(const QSize& size, QIcon::Mode, QIcon::State) {
    const int side = std::min(size.width(), size.height());
    if (side <= 0)
        return {};
    if (installed_) {
        // Our own file of that size, decoded: far less than drawing the art,
        // which leaves its paths and layers behind for the rest of the run.
        const QString file = installedIconFile(side);
        if (!file.isEmpty()) {
            QImageReader reader(file, "png");
            reader.setAutoDetectImageFormat(false);
            const QImage own = reader.read();
            if (own.width() == side && own.height() == side)
                return QPixmap::fromImage(own);
        }
    }
    if (installed_ && !themed_)
        themed_ = QIcon::fromTheme(QStringLiteral("lumaret"));
    if (themed_ && !themed_->isNull()) {
        // The theme's file of the nearest size, read alone.
        const QPixmap installed = themed_->pixmap(QSize(side, side));
        if (!installed.isNull())
            return installed;
    }
    return QPixmap::fromImage(AppIconArt::image(side));
}

QList<QSize> AppIconEngine::availableSizes(QIcon::Mode, QIcon::State) {
    QList<QSize> sizes;
    for (const int size : sizes_)
        sizes.append(QSize(size, size));
    return sizes;
}

QString AppIconEngine::key() const {
    return QStringLiteral("lumaret-app");
}

} // namespace lumaret

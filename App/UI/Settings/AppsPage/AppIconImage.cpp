/*
 * Turns an AppIcon into a QIcon. An absolute name is read from disk, with a size-bounded read of
 * regular files only, and decoded by QImage; any other non-empty name is looked up in the icon
 * theme. Whatever yields a null icon is replaced by generic(). generic() tries the theme's generic
 * application icon first, otherwise it draws the apps page symbol once at 16 and 32 pixels and
 * keeps that icon in a static.
 */
#include "App/UI/Settings/AppsPage/AppIconImage.h"

#include "App/UI/Panel/PanelPage.h"
#include "App/UI/SymbolPainter.h"
#include "Platform/Desktop/DesktopApplicationDirectory.h"
#include "Platform/Files/RegularFile.h"

#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <fcntl.h>
#include <unistd.h>

namespace lumaret {

namespace {

// At most `limit` + 1 bytes, so that a file over the limit is known as one.
std::optional<QByteArray> readBounded(const QString& path, std::size_t limit) {
    const int fd = files::openRegular(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes;
    char buffer[16384];
    ssize_t n = 0;
    // Reading stops once more than `limit` bytes are held, at end of file, or on an error. The
    // last chunk may overshoot the limit by up to one buffer.
    while (static_cast<std::size_t>(bytes.size()) <= limit &&
           (n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    ::close(fd);
    // A failed read or an oversized file gives no bytes at all, never a truncated image.
    if (n < 0 || static_cast<std::size_t>(bytes.size()) > limit)
        return std::nullopt;
    return bytes;
}

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

QIcon AppIconImage::icon(const AppIcon& icon) {
    const QString name = qs(icon.name);
    QIcon found;
    if (QFileInfo(name).isAbsolute())
        found = fromFile(name);
    else if (!name.isEmpty())
        found = QIcon::fromTheme(name);
    return found.isNull() ? generic() : found;
}

QImage AppIconImage::image(const QString& path) {
    const auto bytes = readBounded(path, largestFile);
    QImage image;
    // A missing, oversized or undecodable file all end in the same null image.
    if (!bytes || !image.loadFromData(*bytes))
        return {};
    return image;
}

QIcon AppIconImage::fromFile(const QString& path) {
    QImage loaded = image(path);
    if (loaded.isNull())
        return {};
    return QIcon(QPixmap::fromImage(std::move(loaded)));
}

QIcon AppIconImage::generic() {
    QIcon themed =
        QIcon::fromTheme(QString::fromLatin1(DesktopApplicationDirectory::genericIconName));
    if (!themed.isNull())
        return themed;
    // The drawn icon is built on the first call only, and only when the theme has no generic icon.
    static const QIcon drawn = [] {
        QIcon icon;
        for (const int side : {16, 32}) {
            QPixmap pixmap(side, side);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            SymbolPainter::draw(painter, PanelPages::symbol(PanelPage::apps),
                                QRectF(0, 0, side, side), side * 0.8, QColor(0x8E, 0x8E, 0x93),
                                QFont::Normal);
            painter.end();
            icon.addPixmap(pixmap);
        }
        return icon;
    }();
    return drawn;
}

} // namespace lumaret

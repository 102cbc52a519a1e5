/*
 * Turns a tray item's icon and tooltip into the structures the StatusNotifierItem interface
 * carries, and streams them to and from Qt D-Bus arguments. registerStatusNotifierTypes must run
 * before any of these types is marshalled; the item object calls it when it is made.
 * statusNotifierPixmaps draws the icon once per size and swaps each pixel to big-endian byte
 * order. The stream operators read and write fields in the same order as the struct's signature,
 * so the two directions stay symmetric.
 */
#include "Platform/Tray/StatusNotifierTypes.h"

#include <QDBusMetaType>
#include <QImage>
#include <QPixmap>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace lumaret {

void registerStatusNotifierTypes() {
    qDBusRegisterMetaType<StatusNotifierPixmap>();
    qDBusRegisterMetaType<StatusNotifierPixmaps>();
    qDBusRegisterMetaType<StatusNotifierToolTip>();
}

StatusNotifierPixmaps statusNotifierPixmaps(const QIcon& icon, double scale) {
    StatusNotifierPixmaps pixmaps;
    if (icon.isNull())
        return pixmaps;
    // Out-of-range ratios are clamped to 1..4, so the largest picture is 88 pixels square.
    scale = std::clamp(scale, 1.0, 4.0);
    for (const int points : {16, 22}) {
        // Rounded to whole device pixels: at a scale of 1.25, 16 points gives 20 pixels and 22
        // points gives 28.
        const int side = static_cast<int>(std::lround(points * scale));
        const QImage image =
            icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
        // A size the icon cannot draw is skipped, so the list may hold fewer than two pictures.
        if (image.isNull())
            continue;
        StatusNotifierPixmap pixmap{image.width(), image.height(), {}};
        // Four bytes per pixel. Each row is written at y × width × 4, so this assumes scan lines
        // hold no padding; ARGB32 rows have none.
        pixmap.pixels.resize(static_cast<qsizetype>(image.width()) * image.height() * 4);
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
            qToBigEndian<quint32>(row, image.width(),
                                  pixmap.pixels.data() +
                                      static_cast<qsizetype>(y) * image.width() * 4);
        }
        pixmaps.append(pixmap);
    }
    return pixmaps;
}

// Field order width, height, pixels gives the (iiay) signature; the reader below must use the same
// order.
QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierPixmap& pixmap) {
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.pixels;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierPixmap& pixmap) {
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.pixels;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierToolTip& toolTip) {
    argument.beginStructure();
    argument << toolTip.iconName << toolTip.pixmaps << toolTip.title << toolTip.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierToolTip& toolTip) {
    argument.beginStructure();
    argument >> toolTip.iconName >> toolTip.pixmaps >> toolTip.title >> toolTip.text;
    argument.endStructure();
    return argument;
}

} // namespace lumaret

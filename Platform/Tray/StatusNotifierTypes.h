#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QString>

namespace lumaret {

// One picture of a tray item on the bus (iiay): width, height and ARGB32
// pixels in network byte order.
struct StatusNotifierPixmap {
    int width = 0;
    int height = 0;
    QByteArray pixels;
};
using StatusNotifierPixmaps = QList<StatusNotifierPixmap>;

// A tray item's tooltip on the bus ((sa(iiay)ss)): icon name, pictures,
// title, text.
struct StatusNotifierToolTip {
    QString iconName;
    StatusNotifierPixmaps pixmaps;
    QString title;
    QString text;
};

// Registers the types with Qt D-Bus; once per process is enough, more is
// harmless.
void registerStatusNotifierTypes();

// `icon` drawn at the two sizes bars use most (16 and 22 points) for screens
// of `scale` device pixels per point; hosts scale the nearer one. Every
// answer to a host's read carries them: a few kilobytes, and no more.
StatusNotifierPixmaps statusNotifierPixmaps(const QIcon& icon, double scale = 1);

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierToolTip& toolTip);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierToolTip& toolTip);

} // namespace lumaret

Q_DECLARE_METATYPE(lumaret::StatusNotifierPixmap)
Q_DECLARE_METATYPE(lumaret::StatusNotifierToolTip)

#include "Platform/Tray/StatusNotifierItemObject.h"

#include <QGuiApplication>

#include <malloc.h>

namespace lumaret {

namespace {

// Reads a second apart are no flood.
constexpr int readsOverMs = 1000;

} // namespace

StatusNotifierItemObject::StatusNotifierItemObject(QObject* parent) : QObject(parent) {
    registerStatusNotifierTypes();
    readsOver_.setSingleShot(true);
    readsOver_.setInterval(readsOverMs);
    // Each answer to a read is a copy of the pictures, held until the bus
    // takes it: a peer's flood of reads leaves the heap grown by them all.
    // Handed back once the flood is over.
    connect(&readsOver_, &QTimer::timeout, this, [] { ::malloc_trim(0); });
}

void StatusNotifierItemObject::setContent(const StatusNotifierContent& content) {
    const bool titleChanged = content.title != content_.title;
    const bool toolTipChanged = content.toolTip != content_.toolTip;
    content_ = content;
    pixmaps_ =
        statusNotifierPixmaps(content_.icon, qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1);
    if (titleChanged)
        emit NewTitle();
    // The icon is drawn anew each time: hosts read it again.
    emit NewIcon();
    if (toolTipChanged)
        emit NewToolTip();
}

StatusNotifierPixmaps StatusNotifierItemObject::iconPixmap() const {
    readsOver_.start();
    return pixmaps_;
}

StatusNotifierToolTip StatusNotifierItemObject::toolTip() const {
    return {content_.iconName, {}, content_.title, content_.toolTip};
}

void StatusNotifierItemObject::Activate(int x, int y) {
    if (content_.activate)
        content_.activate(QPoint(x, y));
}

void StatusNotifierItemObject::SecondaryActivate(int, int) {}

void StatusNotifierItemObject::ContextMenu(int x, int y) {
    if (content_.contextMenu)
        content_.contextMenu(QPoint(x, y));
}

void StatusNotifierItemObject::Scroll(int, const QString&) {}

} // namespace lumaret

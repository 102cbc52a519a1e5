#include "Platform/Tray/StatusNotifierItemObject.h"

namespace lumaret {

StatusNotifierItemObject::StatusNotifierItemObject(QObject* parent) : QObject(parent) {
    registerStatusNotifierTypes();
}

void StatusNotifierItemObject::setContent(const StatusNotifierContent& content) {
    const bool titleChanged = content.title != content_.title;
    const bool toolTipChanged = content.toolTip != content_.toolTip;
    content_ = content;
    pixmaps_ = statusNotifierPixmaps(content_.icon);
    if (titleChanged)
        emit NewTitle();
    // The icon is drawn anew each time: hosts read it again.
    emit NewIcon();
    if (toolTipChanged)
        emit NewToolTip();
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

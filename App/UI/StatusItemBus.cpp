/*
 * Moves the app's tray icon between Qt's QSystemTrayIcon and a StatusNotifierHost on the session
 * bus. After start(), each change of the bus watcher either publishes the item and hides the Qt
 * icon, or withdraws the item and shows the Qt icon again when xTray is set. refresh() republishes
 * only while the item is published, and the destructor withdraws it. When Qt already put its icon
 * on the bus, start() does nothing.
 */
#include "App/UI/StatusItemBus.h"

#include "App/UI/MenuBarIcon.h"
#include "Kit/Log.h"

#include <QSystemTrayIcon>

#include <utility>

namespace lumaret {

StatusItemBus::StatusItemBus(QSystemTrayIcon& item, std::shared_ptr<StatusNotifierHost> host,
                             bool xTray, bool qtOnBus, Hooks hooks)
    : item_(item), host_(std::move(host)), xTray_(xTray), hooks_(std::move(hooks)),
      // Qt chose the bus at launch when a host was there: it keeps the icon
      // there, through the host's restarts too.
      qtOnBus_(qtOnBus) {}

void StatusItemBus::start() {
    // std::exchange makes any later start() a no-op. The watch is set up before the first check,
    // so a change that arrives in between is not missed.
    if (qtOnBus_ || std::exchange(started_, true))
        return;
    watcherWatch_ = host_->onWatcherChange([this] { watcherChanged(); });
    watcherChanged();
}

StatusItemBus::~StatusItemBus() {
    if (host_->published())
        host_->withdraw();
}

void StatusItemBus::refresh() {
    if (host_->published())
        host_->publish(content());
}

void StatusItemBus::watcherChanged() {
    const bool present = host_->watcherPresent();
    // Checking published() keeps a repeated notice from publishing or withdrawing twice.
    if (present && !host_->published()) {
        watcherLog_.info(Log::app(),
                         "a tray host appeared on the session bus: showing the tray icon there");
        host_->publish(content());
        item_.hide();
    } else if (!present && host_->published()) {
        watcherLog_.info(Log::app(), "the tray host of the session bus went away");
        host_->withdraw();
        if (xTray_)
            item_.show();
    }
}

StatusNotifierContent StatusItemBus::content() const {
    StatusNotifierContent content;
    content.id = QStringLiteral("lumaret");
    content.title = QString::fromLatin1(MenuBarIcon::accessibilityDescription);
    content.iconName = QString::fromLatin1(MenuBarIcon::themeName);
    content.icon = hooks_.icon ? hooks_.icon() : QIcon();
    content.toolTip = item_.toolTip();
    // The host passes a point, which is ignored here, and an empty activate hook does nothing.
    content.activate = [activate = hooks_.activate](QPoint) {
        if (activate)
            activate();
    };
    content.contextMenu = hooks_.contextMenu;
    return content;
}

} // namespace lumaret

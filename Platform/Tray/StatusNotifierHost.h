#pragma once

#include "Kit/Published.h"

#include <QIcon>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>

namespace lumaret {

// What a tray item shows on a tray host of the session bus, and what its
// clicks do.
struct StatusNotifierContent {
    QString id;
    QString title;
    // The icon theme's name of the glyph, for hosts that colour symbolic icons
    // themselves; `icon` is drawn for the others.
    QString iconName;
    QIcon icon;
    QString toolTip;
    // A primary click at a screen point (0, 0 where the host does not say).
    std::function<void(QPoint)> activate;
    // The host asks for the item's menu at a screen point.
    std::function<void(QPoint)> contextMenu;
};

// The tray hosts that show items over the session bus, through the watcher
// with which items register (org.kde.StatusNotifierWatcher). Main thread only.
class StatusNotifierHost {
public:
    virtual ~StatusNotifierHost() = default;

    // A watcher owns its name now (the bus itself answers, not the watcher).
    virtual bool watcherPresent() const = 0;
    // Asks whether a watcher is there and a host has told it that it shows
    // items. Never waits for the watcher: `answer` runs on the main thread
    // when it replies (false at once when there is none). A watcher that
    // never replies never answers; one that goes away first is followed by
    // the next, or by none.
    virtual void askHostRegistered(std::function<void(bool)> answer) = 0;
    // Offers the item on the bus and registers it with the watcher, again each
    // time a watcher appears, until withdrawn. A second call updates it.
    virtual void publish(const StatusNotifierContent& content) = 0;
    virtual void withdraw() = 0;
    virtual bool published() const = 0;

    // Called when a watcher appears or goes away.
    Subscription onWatcherChange(std::function<void()> callback) {
        return watcherChanged_.subscribe(std::move(callback));
    }
    void notifyWatcherChanged() { watcherChanged_.send(); }

    // The session bus's.
    static std::shared_ptr<StatusNotifierHost> make();

private:
    Signal<> watcherChanged_;
};

} // namespace lumaret

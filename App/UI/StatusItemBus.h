#pragma once

#include "Kit/Published.h"
#include "Platform/Log/LogRateLimit.h"
#include "Platform/Tray/StatusNotifierHost.h"

#include <QIcon>
#include <QPoint>

#include <functional>
#include <memory>

class QSystemTrayIcon;

namespace lumaret {

// Shows the tray icon on a tray host of the session bus that starts after
// the application (Qt looks for one only once, at launch): when the host's
// watcher appears, the icon is registered there, by its theme name with drawn
// pictures as fallback, and taken out of the X tray; when the watcher goes,
// the X tray has it back (where there is one: `xTray`). Where Qt found a host
// at launch, Qt keeps the icon there and nothing is done. Main thread only.
class StatusItemBus {
public:
    struct Hooks {
        // The icon drawn for a tray of unknown colours.
        std::function<QIcon()> icon;
        std::function<void()> activate;
        std::function<void(QPoint)> contextMenu;
    };

    // `qtOnBus`: a host was registered with the watcher when Qt first looked
    // for a tray, so Qt shows the icon there itself.
    StatusItemBus(QSystemTrayIcon& item, std::shared_ptr<StatusNotifierHost> host, bool xTray,
                  bool qtOnBus, Hooks hooks);
    ~StatusItemBus();
    StatusItemBus(const StatusItemBus&) = delete;
    StatusItemBus& operator=(const StatusItemBus&) = delete;

    // Follows the watcher from now on (once the QSystemTrayIcon is shown):
    // nothing while Qt keeps the icon on the bus.
    void start();
    // The icon or the tooltip changed: a published item shows the new ones.
    void refresh();
    // The icon is on the bus through this object.
    bool published() const { return host_->published(); }

private:
    void watcherChanged();
    StatusNotifierContent content() const;

    QSystemTrayIcon& item_;
    std::shared_ptr<StatusNotifierHost> host_;
    bool xTray_;
    Hooks hooks_;
    bool qtOnBus_;
    bool started_ = false;
    Subscription watcherWatch_;
    // A host that comes and goes in a loop writes a few lines a minute of
    // each kind, then a count; its newest coming or going is always written.
    static constexpr unsigned watcherLinesPerInterval = 2;
    LogRateLimit watcherLog_{watcherLinesPerInterval};
};

} // namespace lumaret

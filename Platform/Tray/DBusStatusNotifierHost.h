#pragma once

#include "Platform/Tray/StatusNotifierHost.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusServiceWatcher;

namespace lumaret {

class StatusNotifierItemObject;

// The tray hosts of a session bus: follows the watcher's name
// (org.kde.StatusNotifierWatcher) and, while an item is published, offers it
// under a name of its own and registers it with each watcher that appears,
// so that a host starting (or restarting) after the application shows it.
// Main thread only.
class DBusStatusNotifierHost final : public QObject, public StatusNotifierHost {
public:
    static constexpr const char* watcherService = "org.kde.StatusNotifierWatcher";
    static constexpr const char* watcherPath = "/StatusNotifierWatcher";

    explicit DBusStatusNotifierHost(QDBusConnection connection = QDBusConnection::sessionBus(),
                                    QObject* parent = nullptr);
    ~DBusStatusNotifierHost() override;

    bool watcherPresent() const override;
    bool hostRegistered() const override;
    void publish(const StatusNotifierContent& content) override;
    void withdraw() override;
    bool published() const override { return item_ != nullptr; }

    // The item's own name on the bus, the one given to the watcher.
    QString itemService() const { return itemService_; }

private:
    void registerWithWatcher();

    QDBusConnection connection_;
    QDBusServiceWatcher* watcher_ = nullptr;
    StatusNotifierItemObject* item_ = nullptr;
    QString itemService_;
    // The unique name of the watcher the item was last registered with.
    QString registeredWith_;
};

} // namespace lumaret

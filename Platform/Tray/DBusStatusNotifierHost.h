#pragma once

#include "Platform/Log/LogRateLimit.h"
#include "Platform/Tray/StatusNotifierHost.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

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
    void askHostRegistered(std::function<void(bool)> answer) override;
    void publish(const StatusNotifierContent& content) override;
    void withdraw() override;
    bool published() const override { return item_ != nullptr; }

    // The item's own name on the bus, the one given to the watcher.
    QString itemService() const { return itemService_; }

private:
    // The watcher's unique name; empty while there is none.
    QString watcherOwner() const;
    void askWatcher();
    void answerQuestions(bool hostRegistered);
    void registerWithWatcher();

    QDBusConnection connection_;
    QDBusServiceWatcher* watcher_ = nullptr;
    StatusNotifierItemObject* item_ = nullptr;
    QString itemService_;
    // Questions waiting for the watcher's reply, the watcher asked and the
    // number of that asking.
    std::vector<std::function<void(bool)>> questions_;
    QString askedOwner_;
    std::uint64_t asking_ = 0;
    // The unique name of the watcher the item was last registered with.
    QString registeredWith_;
    // A watcher that comes and goes in a loop writes a few lines a minute of
    // each kind, then a count; a refusal has its own and is always written.
    static constexpr unsigned registrationLinesPerInterval = 2;
    LogRateLimit registrationLog_{registrationLinesPerInterval};
};

} // namespace lumaret

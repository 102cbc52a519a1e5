#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace lumaret::testing {

// The desktop's notification server as a test plays it: answers Notify with a
// fresh id (or the one to replace) and keeps every call. Served on a
// connection of its own, under the server's well-known name.
class FakeNotificationServer final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString application;
        uint replaces = 0;
        QString icon;
        QString summary;
        QString body;
        QVariantMap hints;
        int timeout = 0;
    };

    bool serve(const QString& address) {
        connection_ = QDBusConnection::connectToBus(address, QStringLiteral("fake-notifications"));
        return connection_.isConnected() &&
               connection_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                          QDBusConnection::ExportAllSlots) &&
               connection_.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    void stop() {
        connection_.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        connection_.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    }
    ~FakeNotificationServer() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-notifications"));
    }

    std::vector<Call> calls;
    std::vector<uint> closed;
    // Told of each call as it comes.
    std::function<void(const Call&)> onNotify;

public slots:
    uint Notify(const QString& application, uint replaces, const QString& icon,
                const QString& summary, const QString& body, const QStringList&,
                const QVariantMap& hints, int timeout) {
        calls.push_back({application, replaces, icon, summary, body, hints, timeout});
        if (onNotify)
            onNotify(calls.back());
        return replaces != 0 ? replaces : ++lastID_;
    }
    void CloseNotification(uint id) { closed.push_back(id); }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }

private:
    QDBusConnection connection_{QString()};
    uint lastID_ = 40;
};

} // namespace lumaret::testing

#include "Platform/Notifications/DBusDesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>

namespace lumaret {

DBusDesktopNotifier::DBusDesktopNotifier(QDBusConnection connection, QObject* parent)
    : QObject(parent), connection_(std::move(connection)) {}

DBusDesktopNotifier::~DBusDesktopNotifier() = default;

void DBusDesktopNotifier::notify(const DesktopNotification& notification) {
    if (!connection_.isConnected())
        return;
    QVariantMap hints;
    hints.insert(QStringLiteral("transient"), true);
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(0));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("lumaret"));
    if (notification.value)
        hints.insert(QStringLiteral("value"), std::clamp(*notification.value, 0, 100));
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    call << QStringLiteral("Lumaret") << static_cast<uint>(lastID_)
         << QString::fromStdString(notification.icon)
         << QString::fromStdString(notification.summary)
         << QString::fromStdString(notification.body) << QStringList() << hints
         << static_cast<int>(notification.timeoutMs);
    const std::uint64_t generation = ++generation_;
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, generation](QDBusPendingCallWatcher* finished) {
                const QDBusPendingReply<uint> reply = *finished;
                if (generation == generation_ && reply.isValid())
                    lastID_ = reply.value();
                finished->deleteLater();
            });
}

void DBusDesktopNotifier::close() {
    if (!connection_.isConnected() || lastID_ == 0)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface,
                                                       QStringLiteral("CloseNotification"));
    call << static_cast<uint>(lastID_);
    connection_.call(call, QDBus::NoBlock);
    lastID_ = 0;
}

} // namespace lumaret

/*
 * Sends desktop notifications as Notify calls to the freedesktop notification service, with at
 * most one call in flight. notify and close act at once when no answer is awaited. While one is
 * awaited, they only record what to do: next_ holds the newest waiting notification, and
 * closeWhenAnswered_ holds a close. The answer handler stores the returned id, which the next
 * Notify passes so the server replaces that banner, and then carries out what was recorded.
 */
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
    // Without a connection the notification is dropped, not queued.
    if (!connection_.isConnected())
        return;
    // A new notification cancels a close that was waiting on an answer.
    closeWhenAnswered_ = false;
    if (awaiting_) {
        next_ = notification;
        return;
    }
    send(notification);
}

void DBusDesktopNotifier::send(const DesktopNotification& notification) {
    QVariantMap hints;
    hints.insert(QStringLiteral("transient"), true);
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(1));
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("lumaret"));
    if (notification.value)
        hints.insert(QStringLiteral("value"), std::clamp(*notification.value, 0, 100));
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // Notify's arguments in order: app name, id to replace (0 asks for a new one), icon, summary,
    // body, no actions, hints, timeout.
    call << QStringLiteral("Lumaret") << static_cast<uint>(lastID_)
         << QString::fromStdString(notification.icon)
         << QString::fromStdString(notification.summary)
         << QString::fromStdString(notification.body) << QStringList() << hints
         << static_cast<int>(notification.timeoutMs);
    awaiting_ = true;
    auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                const QDBusPendingReply<uint> reply = *finished;
                finished->deleteLater();
                awaiting_ = false;
                // A failed call leaves the previous id, so the next notification still replaces
                // that banner.
                if (reply.isValid())
                    lastID_ = reply.value();
                // A close wins over a queued notification; close also drops next_.
                if (closeWhenAnswered_) {
                    closeWhenAnswered_ = false;
                    close();
                } else if (next_) {
                    const DesktopNotification next = std::move(*next_);
                    next_.reset();
                    send(next);
                }
            });
}

void DBusDesktopNotifier::close() {
    next_.reset();
    if (awaiting_) {
        closeWhenAnswered_ = true;
        return;
    }
    if (!connection_.isConnected() || lastID_ == 0)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface,
                                                       QStringLiteral("CloseNotification"));
    call << static_cast<uint>(lastID_);
    // The reply to CloseNotification is not awaited.
    connection_.call(call, QDBus::NoBlock);
    // Clearing the id makes a second close send nothing.
    lastID_ = 0;
}

} // namespace lumaret

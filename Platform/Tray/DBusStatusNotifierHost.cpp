#include "Platform/Tray/DBusStatusNotifierHost.h"

#include "Kit/Log.h"
#include "Platform/Tray/StatusNotifierItemObject.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace lumaret {

namespace {

constexpr const char* watcherInterface = "org.kde.StatusNotifierWatcher";

} // namespace

DBusStatusNotifierHost::DBusStatusNotifierHost(QDBusConnection connection, QObject* parent)
    : QObject(parent), connection_(std::move(connection)),
      itemService_(QStringLiteral("org.kde.StatusNotifierItem-%1-1")
                       .arg(QCoreApplication::applicationPid())) {
    if (!connection_.isConnected())
        return;
    watcher_ = new QDBusServiceWatcher(QString::fromLatin1(watcherService), connection_,
                                       QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                if (!newOwner.isEmpty() && item_ != nullptr)
                    registerWithWatcher();
                notifyWatcherChanged();
            });
}

DBusStatusNotifierHost::~DBusStatusNotifierHost() {
    withdraw();
}

bool DBusStatusNotifierHost::watcherPresent() const {
    if (!connection_.isConnected() || connection_.interface() == nullptr)
        return false;
    return connection_.interface()->isServiceRegistered(QString::fromLatin1(watcherService));
}

bool DBusStatusNotifierHost::hostRegistered() const {
    if (!watcherPresent())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        QString::fromLatin1(watcherService), QString::fromLatin1(watcherPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QString::fromLatin1(watcherInterface)
        << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = connection_.call(get, QDBus::Block, 2'000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
    return value.metaType() == QMetaType::fromType<bool>() && value.toBool();
}

void DBusStatusNotifierHost::publish(const StatusNotifierContent& content) {
    if (!connection_.isConnected())
        return;
    if (item_ != nullptr) {
        item_->setContent(content);
        return;
    }
    item_ = new StatusNotifierItemObject(this);
    item_->setContent(content);
    if (!connection_.registerObject(QString::fromLatin1(StatusNotifierItemObject::path), item_,
                                    QDBusConnection::ExportAllProperties |
                                        QDBusConnection::ExportAllSlots |
                                        QDBusConnection::ExportAllSignals) ||
        !connection_.registerService(itemService_)) {
        Log::app().error("cannot offer the tray icon on the session bus: %{public}s",
                         connection_.lastError().message().toStdString());
        withdraw();
        return;
    }
    if (watcherPresent())
        registerWithWatcher();
}

void DBusStatusNotifierHost::withdraw() {
    if (item_ == nullptr)
        return;
    connection_.unregisterService(itemService_);
    connection_.unregisterObject(QString::fromLatin1(StatusNotifierItemObject::path));
    registeredWith_.clear();
    delete item_;
    item_ = nullptr;
}

void DBusStatusNotifierHost::registerWithWatcher() {
    // Once with each watcher: its appearance may be announced after the item
    // was registered with it on publication.
    const QString owner =
        connection_.interface()->serviceOwner(QString::fromLatin1(watcherService)).value();
    if (owner.isEmpty() || owner == registeredWith_)
        return;
    registeredWith_ = owner;
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(watcherService), QString::fromLatin1(watcherPath),
        QString::fromLatin1(watcherInterface), QStringLiteral("RegisterStatusNotifierItem"));
    message << itemService_;
    auto* call = new QDBusPendingCallWatcher(connection_.asyncCall(message), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        if (done->isError())
            Log::app().error("the tray host did not take the tray icon: %{public}s",
                             done->error().message().toStdString());
        else
            Log::app().info("the tray icon is registered with the tray host of the session bus");
    });
}

} // namespace lumaret

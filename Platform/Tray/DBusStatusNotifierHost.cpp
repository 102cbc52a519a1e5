/*
 * Shows the tray icon through the session bus. publish exports a StatusNotifierItemObject under a
 * per-process service name and registers it with the watcher service, and askHostRegistered
 * reports whether that watcher has a host. A service watcher follows changes of the watcher's
 * owner, re-asking pending questions and registering the item with a new owner. Questions queue
 * until one reply answers them all; asking_ marks the current request and registeredWith_ the
 * owner last registered with. withdraw, also run by the destructor, undoes publish.
 */
#include "Platform/Tray/DBusStatusNotifierHost.h"

#include "Kit/Log.h"
#include "Kit/Text/UTF8.h"
#include "Platform/Tray/StatusNotifierItemObject.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

#include <limits>
#include <utility>

namespace lumaret {

namespace {

constexpr const char* watcherInterface = "org.kde.StatusNotifierWatcher";
// The bus library's "never" (INT_MAX milliseconds).
constexpr int noTimeout = std::numeric_limits<int>::max();

} // namespace

// The process id keeps the item's service name distinct from other processes on the same bus.
DBusStatusNotifierHost::DBusStatusNotifierHost(QDBusConnection connection, QObject* parent)
    : QObject(parent), connection_(std::move(connection)),
      itemService_(QStringLiteral("org.kde.StatusNotifierItem-%1-1")
                       .arg(QCoreApplication::applicationPid())) {
    // Without a connection no service watcher is made, so owner changes are never followed.
    if (!connection_.isConnected())
        return;
    watcher_ = new QDBusServiceWatcher(QString::fromLatin1(watcherService), connection_,
                                       QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                // Pending questions are re-asked only when the owner differs from the one asked;
                // an empty new owner makes askWatcher answer false at once.
                if (!questions_.empty() && newOwner != askedOwner_)
                    askWatcher();
                // registerWithWatcher skips an owner it already registered with, so this is
                // harmless after publish did it.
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

QString DBusStatusNotifierHost::watcherOwner() const {
    if (!connection_.isConnected() || connection_.interface() == nullptr)
        return {};
    return connection_.interface()->serviceOwner(QString::fromLatin1(watcherService)).value();
}

void DBusStatusNotifierHost::askHostRegistered(std::function<void(bool)> answer) {
    questions_.push_back(std::move(answer));
    // Only the first pending question sends a request; later ones wait for the same answer.
    if (questions_.size() == 1)
        askWatcher();
}

void DBusStatusNotifierHost::askWatcher() {
    // A later question (another watcher's) makes the earlier one's reply moot.
    const std::uint64_t asking = ++asking_;
    // Asked by its unique name: the reply is known to come from this one.
    askedOwner_ = watcherOwner();
    // No owner means no watcher and so no host: pending questions get false.
    if (askedOwner_.isEmpty()) {
        answerQuestions(false);
        return;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        askedOwner_, QString::fromLatin1(watcherPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QString::fromLatin1(watcherInterface)
        << QStringLiteral("IsStatusNotifierHostRegistered");
    // No time limit: a watcher that is silent is no host until it answers,
    // or until it goes and the next one (or none) is asked.
    auto* call = new QDBusPendingCallWatcher(connection_.asyncCall(get, noTimeout), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, asking](QDBusPendingCallWatcher* done) {
                done->deleteLater();
                // A reply is dropped when a newer request or answerQuestions has moved the counter
                // since it was sent, or when nothing is waiting.
                if (asking != asking_ || questions_.empty())
                    return;
                const QDBusMessage reply = done->reply();
                // A NoReply error while the owner has changed means the asked watcher went away;
                // the question goes to the current owner instead.
                if (reply.type() == QDBusMessage::ErrorMessage &&
                    done->error().type() == QDBusError::NoReply && watcherOwner() != askedOwner_) {
                    askWatcher();
                    return;
                }
                bool registered = false;
                if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                    const QVariant value =
                        reply.arguments().constFirst().value<QDBusVariant>().variant();
                    // Only a boolean true counts; an error, a missing argument or a value of
                    // another type answers false.
                    registered = value.metaType() == QMetaType::fromType<bool>() && value.toBool();
                }
                answerQuestions(registered);
            });
}

void DBusStatusNotifierHost::answerQuestions(bool hostRegistered) {
    ++asking_;
    // The queue is emptied before the callbacks run, so a callback that asks again starts a new
    // request rather than joining this batch; the counter bump makes any reply still in flight
    // stale.
    for (auto& question : std::exchange(questions_, {}))
        question(hostRegistered);
}

void DBusStatusNotifierHost::publish(const StatusNotifierContent& content) {
    if (!connection_.isConnected())
        return;
    // Already exported: only the content changes, with no new registration.
    if (item_ != nullptr) {
        item_->setContent(content);
        return;
    }
    item_ = new StatusNotifierItemObject(this);
    item_->setContent(content);
    // Both the object path and the service name must be taken; on failure withdraw unregisters
    // both and deletes the item.
    if (!connection_.registerObject(QString::fromLatin1(StatusNotifierItemObject::path), item_,
                                    StatusNotifierItemObject::exported) ||
        !connection_.registerService(itemService_)) {
        Log::app().error("cannot offer the tray icon on the session bus: %{public}s",
                         connection_.lastError().message().toStdString());
        withdraw();
        return;
    }
    // With no watcher now, the owner-change handler registers the item once one appears.
    if (watcherPresent())
        registerWithWatcher();
}

void DBusStatusNotifierHost::withdraw() {
    if (item_ == nullptr)
        return;
    connection_.unregisterService(itemService_);
    connection_.unregisterObject(QString::fromLatin1(StatusNotifierItemObject::path));
    // Cleared so that a later publish registers again, even with the same watcher.
    registeredWith_.clear();
    delete item_;
    item_ = nullptr;
}

void DBusStatusNotifierHost::registerWithWatcher() {
    // Once with each watcher: its appearance may be announced after the item
    // was registered with it on publication.
    const QString owner = watcherOwner();
    // registeredWith_ is set when the call is sent, so an owner announcement arriving before the
    // reply does not send a second registration.
    if (owner.isEmpty() || owner == registeredWith_)
        return;
    registeredWith_ = owner;
    // Addressed to the well-known name, not to the unique owner checked above.
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(watcherService), QString::fromLatin1(watcherPath),
        QString::fromLatin1(watcherInterface), QStringLiteral("RegisterStatusNotifierItem"));
    message << itemService_;
    auto* call = new QDBusPendingCallWatcher(connection_.asyncCall(message), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        if (done->isError())
            registrationLog_.error(Log::app(),
                                   "the tray host did not take the tray icon: %{public}s",
                                   boundedUTF8(done->error().message().toStdString(), 200));
        else
            registrationLog_.info(
                Log::app(), "the tray icon is registered with the tray host of the session bus");
    });
}

} // namespace lumaret

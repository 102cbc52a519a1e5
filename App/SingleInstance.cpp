#include "App/SingleInstance.h"

#include "Kit/Log.h"
#include "Platform/Dispatch/DispatchQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace lumaret {

namespace {

// A message is one short line; anything longer is not ours.
constexpr int maximumMessage = 64;
// Connections the kernel holds for us until the main loop takes them.
constexpr int backlog = 32;

std::string localPath(const QString& name) {
    return QFile::encodeName(name).toStdString();
}

} // namespace

struct SingleInstance::Connection {
    UnixSocket socket;
    std::unique_ptr<QSocketNotifier> notifier;
    QByteArray received;
};

QString SingleInstance::defaultName() {
    // The runtime folder is private to the user (0700).
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(QString::fromLocal8Bit(runtime)))
        return QDir(QString::fromLocal8Bit(runtime)).filePath(QStringLiteral("lumaret.socket"));
    // Without it, a folder of our own in the temporary folder: a socket at a
    // name anyone could take first would let another user answer for us.
    const QString folder = QDir::temp().filePath(QStringLiteral("lumaret-%1").arg(::getuid()));
    if (!makePrivateFolder(localPath(folder))) {
        Log::app().error("no private folder for the single-instance socket at %{public}s; "
                         "running without one",
                         folder.toStdString());
        return {};
    }
    return QDir(folder).filePath(QStringLiteral("lumaret.socket"));
}

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)) {}

SingleInstance::~SingleInstance() {
    // Notifiers go before the descriptors they watch.
    for (auto& [id, connection] : connections_)
        connection->notifier.reset();
    serverNotifier_.reset();
    // The next launch then finds nothing rather than a socket nobody answers.
    if (server_)
        UnixSocket::removeSocketFile(localPath(name_));
}

bool SingleInstance::notifyRunning(int timeoutMs) {
    if (name_.isEmpty())
        return false;
    const auto socket = UnixSocket::connect(localPath(name_), std::chrono::milliseconds(timeoutMs));
    if (!socket)
        return false;
    if (!socket->peerIsSameUser()) {
        Log::app().error("the single-instance socket belongs to another user; ignoring it");
        return false;
    }
    return socket->sendAll(reopenMessage);
}

QString SingleInstance::lockName() const {
    return QFileInfo(name_).dir().filePath(QStringLiteral("lumaret.lock"));
}

SingleInstance::Launch SingleInstance::claim(std::chrono::milliseconds wait) {
    // Without a safe folder (logged where the name was chosen) there is nothing to settle.
    if (name_.isEmpty())
        return Launch::first;
    const std::string path = localPath(name_);
    const std::string lockPath = localPath(lockName());
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        lock_ = std::make_unique<InstanceLock>(lockPath);
        switch (lock_->state()) {
        case InstanceLock::State::held:
            return takeOver();
        case InstanceLock::State::unusable:
            // Something else in the lock's place is the user's to remove; a
            // folder where nothing can be made is treated as no safe folder.
            if (describePathEntry(lockPath).empty()) {
                Log::app().error("no single-instance lock at %{public}s (%{public}s); running "
                                 "without one",
                                 lockPath, lock_->problem());
                lock_.reset();
                return Launch::first;
            }
            return refuse("cannot make sure that only one Lumaret runs: " + lockPath + " " +
                          lock_->problem() + "; remove it and start Lumaret again");
        case InstanceLock::State::heldElsewhere:
            break;
        }
        lock_.reset();
        const std::string there = describePathEntry(path);
        if (!there.empty() && there != "a socket")
            return refuse("Lumaret is already running but cannot be reached: " + path + " is " +
                          there + ", not its socket");
        if (notifyRunning(200))
            return Launch::handedOver;
        // The running one took the lock a moment ago and binds its socket next.
        if (std::chrono::steady_clock::now() >= deadline)
            return refuse("Lumaret is already running but does not answer at " + path);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

SingleInstance::Launch SingleInstance::takeOver() {
    const std::string path = localPath(name_);
    if (bindReplacingStale())
        return Launch::first;
    const int error = errno;
    // A Lumaret of a version before the lock still answers on its socket.
    if (notifyRunning(200)) {
        lock_.reset();
        return Launch::handedOver;
    }
    const std::string there = describePathEntry(path);
    if (there.empty())
        Log::app().error("no single-instance socket at %{public}s: %{public}s; a later launch "
                         "cannot reach this one",
                         path, std::string(std::strerror(error)));
    else
        Log::app().error("%{public}s is %{public}s, not Lumaret's socket; a later launch cannot "
                         "reach this one until it is removed",
                         path, there);
    // The lock still keeps a second copy from running.
    return Launch::first;
}

SingleInstance::Launch SingleInstance::refuse(std::string why) {
    refusal_ = std::move(why);
    Log::app().error("%{public}s", refusal_);
    return Launch::refused;
}

bool SingleInstance::bindReplacingStale() {
    const std::string path = localPath(name_);
    server_ = UnixSocket::listen(path, backlog);
    if (!server_) {
        // A socket left by an instance that died: nobody answers on it.
        if (errno != EADDRINUSE || notifyRunning(200) || !UnixSocket::removeSocketFile(path))
            return false;
        server_ = UnixSocket::listen(path, backlog);
    }
    return server_.has_value();
}

void SingleInstance::serve(std::function<void()> onReopen) {
    onReopen_ = std::move(onReopen);
    if (!server_ || serverNotifier_)
        return;
    serverNotifier_ = std::make_unique<QSocketNotifier>(server_->fd(), QSocketNotifier::Read);
    // Launches that came while this one was starting wait in the socket's
    // queue: the notifier sees them once the main loop runs.
    connect(serverNotifier_.get(), &QSocketNotifier::activated, this, [this] { accept(); });
}

bool SingleInstance::listen(std::function<void()> onReopen) {
    onReopen_ = std::move(onReopen);
    if (name_.isEmpty() || !bindReplacingStale())
        return false;
    serve(std::move(onReopen_));
    return true;
}

void SingleInstance::accept() {
    while (auto socket = server_->accept()) {
        const bool us = socket->peerIsSameUser();
        if (!us)
            Log::app().error("refused a single-instance connection from another user");
        if (openConnections() >= maximumConnections || !us)
            continue; // closed as it goes out of scope
        const std::uint64_t id = nextId_++;
        auto connection = std::make_unique<Connection>();
        connection->socket = std::move(*socket);
        connection->notifier =
            std::make_unique<QSocketNotifier>(connection->socket.fd(), QSocketNotifier::Read);
        connect(connection->notifier.get(), &QSocketNotifier::activated, this,
                [this, id] { read(id); });
        connections_.emplace(id, std::move(connection));
        // A connection that never finishes its line is dropped.
        DispatchQueue::main().asyncAfter(idleTimeout, [self = std::weak_ptr(self_), id] {
            if (const auto alive = self.lock())
                (*alive)->drop(id);
        });
        // Bytes may have come before we looked.
        read(id);
    }
}

void SingleInstance::read(std::uint64_t id) {
    const auto found = connections_.find(id);
    if (found == connections_.end())
        return;
    Connection& connection = *found->second;
    char buffer[maximumMessage + 1];
    std::size_t count = 0;
    switch (connection.socket.receive(buffer, sizeof buffer, count)) {
    case UnixSocket::Received::nothingYet:
        return;
    case UnixSocket::Received::end:
    case UnixSocket::Received::failed:
        drop(id);
        return;
    case UnixSocket::Received::bytes:
        break;
    }
    connection.received.append(buffer, static_cast<qsizetype>(count));
    const qsizetype newline = connection.received.indexOf('\n');
    if (newline < 0) {
        if (connection.received.size() > maximumMessage)
            drop(id);
        return;
    }
    const bool reopen = connection.received.left(newline + 1) == reopenMessage;
    drop(id);
    if (reopen && onReopen_)
        onReopen_();
}

void SingleInstance::drop(std::uint64_t id) {
    const auto found = connections_.find(id);
    if (found == connections_.end())
        return;
    // Called from the notifier's own signal: it goes once that has returned.
    QSocketNotifier* notifier = found->second->notifier.release();
    notifier->setEnabled(false);
    notifier->setParent(this);
    notifier->deleteLater();
    connections_.erase(found);
}

} // namespace lumaret

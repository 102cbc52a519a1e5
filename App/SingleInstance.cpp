#include "App/SingleInstance.h"

#include "Kit/Log.h"
#include "Platform/Dispatch/DispatchQueue.h"

#include <QDir>
#include <QLocalSocket>
#include <QPointer>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace lumaret {

namespace {

// A message is one short line; anything longer is not ours.
constexpr qint64 maximumMessage = 64;

// Whether the process at the other end of a local socket runs as this user.
bool peerIsUs(qintptr descriptor) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (descriptor < 0 || ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED,
                                       &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

// Makes `folder` a folder of ours alone: created 0700, or, when it is there
// already, a real folder (not a link) of ours that nobody else can enter.
bool privateFolder(const QByteArray& folder) {
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool ours = ::fstat(fd, &info) == 0 && info.st_uid == ::getuid() &&
                      (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    ::close(fd);
    return ours;
}

} // namespace

QString SingleInstance::defaultName() {
    // The runtime folder is private to the user (0700).
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(QString::fromLocal8Bit(runtime)))
        return QDir(QString::fromLocal8Bit(runtime)).filePath(QStringLiteral("lumaret.socket"));
    // Without it, a folder of our own in the temporary folder: a socket at a
    // name anyone could take first would let another user answer for us.
    const QString folder = QDir::temp().filePath(QStringLiteral("lumaret-%1").arg(::getuid()));
    if (!privateFolder(QFile::encodeName(folder))) {
        Log::app().error("no private folder for the single-instance socket at %{public}s; "
                         "running without one",
                         folder.toStdString());
        return {};
    }
    return QDir(folder).filePath(QStringLiteral("lumaret.socket"));
}

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
}

bool SingleInstance::notifyRunning(int timeoutMs) {
    if (name_.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    if (!peerIsUs(socket.socketDescriptor())) {
        Log::app().error("the single-instance socket belongs to another user; ignoring it");
        socket.abort();
        return false;
    }
    socket.write(reopenMessage);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen(std::function<void()> onReopen) {
    onReopen_ = std::move(onReopen);
    if (name_.isEmpty())
        return false;
    if (!server_.listen(name_)) {
        // A socket left by an instance that died: nobody answers on it.
        if (server_.serverError() != QAbstractSocket::AddressInUseError || notifyRunning(200))
            return false;
        QLocalServer::removeServer(name_);
        if (!server_.listen(name_))
            return false;
    }
    connect(&server_, &QLocalServer::newConnection, this, [this] { accept(); });
    return true;
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        const bool us = peerIsUs(socket->socketDescriptor());
        if (!us)
            Log::app().error("refused a single-instance connection from another user");
        if (open_ >= maximumConnections || !us) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++open_;
        connect(socket, &QObject::destroyed, this, [this] { --open_; });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QPointer<QLocalSocket> guard(socket);
        // A connection that never finishes its line is dropped.
        DispatchQueue::main().asyncAfter(idleTimeout, [guard] {
            if (guard) {
                guard->abort();
                guard->deleteLater();
            }
        });
        const auto read = [this, guard] {
            if (!guard)
                return;
            if (!guard->canReadLine()) {
                if (guard->bytesAvailable() > maximumMessage)
                    guard->abort();
                return;
            }
            const QByteArray line = guard->readLine(maximumMessage);
            if (line == reopenMessage && onReopen_)
                onReopen_();
            guard->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        // Bytes may have come before we looked.
        if (socket->bytesAvailable() > 0)
            read();
    }
}

} // namespace lumaret

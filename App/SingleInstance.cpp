#include "App/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QPointer>

#include <unistd.h>

namespace lumaret {

namespace {

// A message is one short line; anything longer is not ours.
constexpr qint64 maximumMessage = 64;

} // namespace

QString SingleInstance::defaultName() {
    // The runtime folder is private to the user (0700); without it, the temp
    // folder with a per-user name, and the socket itself restricted to the user.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(QString::fromLocal8Bit(runtime)))
        return QDir(QString::fromLocal8Bit(runtime)).filePath(QStringLiteral("lumaret.socket"));
    return QDir::temp().filePath(QStringLiteral("lumaret-%1.socket").arg(::getuid()));
}

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
}

bool SingleInstance::notifyRunning(int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(reopenMessage);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen(std::function<void()> onReopen) {
    onReopen_ = std::move(onReopen);
    if (!server_.listen(name_)) {
        // A socket left by an instance that died: nobody answers on it.
        if (server_.serverError() != QAbstractSocket::AddressInUseError || notifyRunning(200))
            return false;
        QLocalServer::removeServer(name_);
        if (!server_.listen(name_))
            return false;
    }
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            QPointer<QLocalSocket> guard(socket);
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, guard] {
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
            });
        }
    });
    return true;
}

} // namespace lumaret

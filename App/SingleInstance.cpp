#include "App/SingleInstance.h"

#include "Kit/Log.h"
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/Ipc/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace lumaret {

namespace {

// Connections the kernel holds for us until the main loop takes them.
constexpr int backlog = 32;

std::string localPath(const QString& name) {
    return QFile::encodeName(name).toStdString();
}

// An absolute folder named by the environment; empty when unset or relative.
QString folderFromEnvironment(const char* variable) {
    const QString value = QString::fromLocal8Bit(qgetenv(variable));
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

constexpr const char* lockFile = "lumaret.lock";

// The folder of this user alone that holds the lock and the socket; none when
// there is none. Every folder passed over is named in `passedOver`.
PrivateFolder privateFolder(std::vector<std::string>& passedOver) {
    const auto passOver = [&](const PrivateFolder& folder, std::string_view what) {
        passedOver.push_back(std::string(what) + folder.path() + " " + folder.problem());
    };
    // The runtime folder is the user's alone where the session made it so.
    if (const QString runtime = folderFromEnvironment("XDG_RUNTIME_DIR"); runtime.isEmpty()) {
        passedOver.emplace_back("no runtime folder is set");
    } else if (PrivateFolder folder = PrivateFolder::open(localPath(runtime)); folder.isOpen()) {
        return folder;
    } else {
        passOver(folder, "the runtime folder ");
    }
    // Else a folder of ours: one in the temporary folder, which other users
    // may have taken first (or may swap for something else at any moment)...
    std::string temporaryPassedOver;
    const std::string temporary = SingleInstance::temporaryFolder(&temporaryPassedOver);
    if (!temporaryPassedOver.empty())
        passedOver.push_back(std::move(temporaryPassedOver));
    const std::string ours =
        (temporary == "/" ? "" : temporary) + "/lumaret-" + std::to_string(::getuid());
    if (PrivateFolder folder = PrivateFolder::make(ours); folder.isOpen())
        return folder;
    else
        passOver(folder, "");
    // ...then one in the user's home, which nobody else can write in.
    QString cache = folderFromEnvironment("XDG_CACHE_HOME");
    if (cache.isEmpty()) {
        const QString home = folderFromEnvironment("HOME");
        if (home.isEmpty()) {
            passedOver.emplace_back("no home folder is set");
            return {};
        }
        cache = QDir(home).filePath(QStringLiteral(".cache"));
    }
    ::mkdir(localPath(cache).c_str(), 0700);
    const QString inCache = QDir(cache).filePath(QStringLiteral("lumaret"));
    if (PrivateFolder folder = PrivateFolder::make(localPath(inCache)); folder.isOpen())
        return folder;
    else
        passOver(folder, "");
    return {};
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : "; ") + part;
    return text;
}

} // namespace

std::string SingleInstance::temporaryFolder(std::string* passedOver) {
    // Taken as the bytes it is: the folder is reached by name once, then
    // through its descriptor, so a name that is not UTF-8 does as well.
    const char* const value = std::getenv("TMPDIR");
    if (value == nullptr || *value == '\0')
        return "/tmp";
    std::string folder = value;
    struct stat status {};
    if (folder.front() != '/' || ::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        // Never relative: two launches from two working folders would find
        // two locks and both run.
        if (passedOver != nullptr)
            *passedOver =
                "TMPDIR " + folder + " is not an existing folder named by an absolute path";
        return "/tmp";
    }
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

struct SingleInstance::Connection {
    UnixSocket socket;
    std::unique_ptr<QSocketNotifier> notifier;
    QByteArray received;
};

PrivateFolder SingleInstance::defaultFolder() {
    std::vector<std::string> passedOver;
    PrivateFolder folder = privateFolder(passedOver);
    if (!folder.isOpen()) {
        Log::app().error("no private folder for the single-instance lock (%{public}s): a later "
                         "launch runs a second Lumaret",
                         joined(passedOver));
        return folder;
    }
    // Named once, so that a launch's choice can be told from the log.
    if (!passedOver.empty())
        Log::app().info("single-instance lock in %{public}s (%{public}s)", folder.path(),
                        joined(passedOver));
    return folder;
}

SingleInstance::SingleInstance(PrivateFolder folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {
    if (folder_.isOpen())
        name_ = QDir(QFile::decodeName(QByteArray::fromStdString(folder_.path())))
                    .filePath(QString::fromStdString(socketFile_));
}

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), name_(name) {
    if (name_.isEmpty())
        return;
    const QFileInfo socket(name_);
    folder_ = PrivateFolder::openAsGiven(localPath(socket.path()));
    socketFile_ = localPath(socket.fileName());
}

SingleInstance::~SingleInstance() {
    // Notifiers go before the descriptors they watch.
    for (auto& [id, connection] : connections_)
        connection->notifier.reset();
    serverNotifier_.reset();
    // The next launch then finds nothing rather than a socket nobody answers.
    if (server_)
        UnixSocket::removeSocketFile(address());
}

std::string SingleInstance::address() const {
    return folder_.pathThroughDescriptor(socketFile_);
}

std::string SingleInstance::lockPath() const {
    return folder_.path() + "/" + lockFile;
}

SingleInstance::Answer SingleInstance::notifyRunning(std::chrono::milliseconds connectTimeout,
                                                     std::chrono::milliseconds answerWait) {
    if (!folder_.isOpen())
        return Answer::nobody;
    const auto socket = UnixSocket::connect(address(), connectTimeout);
    if (!socket)
        return Answer::nobody;
    if (!socket->peerIsSameUser()) {
        Log::app().error("the single-instance socket belongs to another user; ignoring it");
        return Answer::nobody;
    }
    if (completeRequest_)
        std::exchange(completeRequest_, nullptr)(reopenRequest_);
    // The stream's end ends the request (all an earlier version reads); the
    // answer comes back on the same connection.
    if (!socket->sendAll(reopenRequest_.encode()) || !socket->finishSending())
        return Answer::silent;
    const auto answer =
        socket->receiveLine(acknowledgement.size(), std::chrono::steady_clock::now() + answerWait);
    return answer == acknowledgement ? Answer::acknowledged : Answer::silent;
}

SingleInstance::Launch SingleInstance::claim(std::chrono::milliseconds wait) {
    // Without a safe folder (logged where the folder was chosen) there is nothing to settle.
    if (name_.isEmpty())
        return Launch::first;
    if (!folder_.isOpen()) {
        Log::app().error("no single-instance lock at %{public}s (%{public}s %{public}s); running "
                         "without one",
                         lockPath(), folder_.path(), folder_.problem());
        return Launch::first;
    }
    const std::string path = localPath(name_);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        lock_ = std::make_unique<InstanceLock>(folder_, lockFile);
        switch (lock_->state()) {
        case InstanceLock::State::held:
            return takeOver();
        case InstanceLock::State::unusable:
            // Something else in the lock's place is the user's to remove; a
            // folder where nothing can be made is treated as no safe folder.
            if (describePathEntry(folder_.fd(), lockFile).empty()) {
                Log::app().error("no single-instance lock at %{public}s (%{public}s); running "
                                 "without one",
                                 lockPath(), lock_->problem());
                lock_.reset();
                return Launch::first;
            }
            return refuse("cannot make sure that only one Lumaret runs: " + lockPath() + " " +
                          lock_->problem() + "; remove it and start Lumaret again");
        case InstanceLock::State::heldElsewhere:
            break;
        }
        lock_.reset();
        if (!handOverRefusal_.empty())
            return refuse(handOverRefusal_);
        const std::string there = describePathEntry(folder_.fd(), socketFile_);
        if (!there.empty() && there != "a socket")
            return refuse("Lumaret is already running but cannot be reached: " + path + " is " +
                          there + ", not its socket");
        switch (notifyRunning(std::chrono::milliseconds(200))) {
        case Answer::acknowledged:
            return Launch::handedOver;
        case Answer::silent:
            return refuseUnanswered();
        case Answer::nobody:
            break;
        }
        // The running one took the lock a moment ago and binds its socket next.
        if (std::chrono::steady_clock::now() >= deadline)
            return refuseUnanswered();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

SingleInstance::Launch SingleInstance::takeOver() {
    const std::string path = localPath(name_);
    if (bindReplacingStale())
        return Launch::first;
    const int error = errno;
    // A Lumaret of a version before the lock still answers on its socket.
    if (!handOverRefusal_.empty() && someoneListens()) {
        lock_.reset();
        return refuse(handOverRefusal_);
    }
    switch (notifyRunning(std::chrono::milliseconds(200))) {
    case Answer::acknowledged:
        lock_.reset();
        return Launch::handedOver;
    case Answer::silent:
        lock_.reset();
        return refuseUnanswered();
    case Answer::nobody:
        break;
    }
    const std::string there = describePathEntry(folder_.fd(), socketFile_);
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
    // The launch says it on its standard error (see refusal): on a terminal
    // that is the one line, and the log keeps it.
    Log::app().errorSaidOnStandardError("%{public}s", refusal_);
    return Launch::refused;
}

SingleInstance::Launch SingleInstance::refuseUnanswered() {
    // Whether it opens its panel later (an earlier version, which never
    // answers, does) is not known here: only that it did not say so.
    return refuse("Lumaret is already running but did not answer at " + localPath(name_));
}

bool SingleInstance::bindReplacingStale() {
    const std::string path = address();
    server_ = UnixSocket::listen(path, backlog);
    if (!server_) {
        // A socket left by an instance that died: nobody listens on it.
        if (errno != EADDRINUSE || someoneListens() || !UnixSocket::removeSocketFile(path))
            return false;
        server_ = UnixSocket::listen(path, backlog);
    }
    return server_.has_value();
}

bool SingleInstance::someoneListens() const {
    // Connected and left at once: an empty message, which asks nothing.
    return UnixSocket::connect(address(), std::chrono::milliseconds(200)).has_value();
}

void SingleInstance::serve(ReopenHandler onReopen) {
    onReopen_ = std::move(onReopen);
    if (!server_ || serverNotifier_)
        return;
    serverNotifier_ = std::make_unique<QSocketNotifier>(server_->fd(), QSocketNotifier::Read);
    // Launches that came while this one was starting wait in the socket's
    // queue: the notifier sees them once the main loop runs.
    connect(serverNotifier_.get(), &QSocketNotifier::activated, this, [this] { accept(); });
}

bool SingleInstance::listen(ReopenHandler onReopen) {
    onReopen_ = std::move(onReopen);
    if (!folder_.isOpen() || !bindReplacingStale())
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
        // A connection that never finishes its message is dropped.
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
    char buffer[512];
    for (;;) {
        std::size_t count = 0;
        switch (connection.socket.receive(buffer, sizeof buffer, count)) {
        case UnixSocket::Received::nothingYet:
            return;
        case UnixSocket::Received::end:
            finish(id);
            return;
        case UnixSocket::Received::failed:
            drop(id);
            return;
        case UnixSocket::Received::bytes:
            break;
        }
        connection.received.append(buffer, static_cast<qsizetype>(count));
        if (static_cast<std::size_t>(connection.received.size()) >
            ReopenRequest::maximumMessageLength) {
            drop(id);
            return;
        }
    }
}

void SingleInstance::finish(std::uint64_t id) {
    Connection& connection = *connections_.at(id);
    const QByteArray received = connection.received;
    // Kept past the connection's end, for the answer.
    const UnixSocket launch = std::move(connection.socket);
    drop(id);
    int dropped = 0;
    const auto request = ReopenRequest::decode(
        std::string_view(received.constData(), static_cast<std::size_t>(received.size())),
        &dropped);
    // Only counted: a token is as good as a password while it lasts.
    if (dropped > 0)
        Log::app().error("a later launch handed over %d token(s) that are not printable ASCII "
                         "or are too long; passed over",
                         dropped);
    if (!request || !onReopen_)
        return;
    onReopen_(*request);
    // Non-blocking, and a few bytes: sent at once, or the launch already left.
    launch.sendAll(std::string(acknowledgement) + "\n");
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

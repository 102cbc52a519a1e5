#pragma once

#include "Platform/Ipc/UnixSocket.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;

namespace lumaret {

// One running Lumaret per user: the first launch listens on a private local
// socket; a later launch asks it to show the panel and then leaves. Both sides
// talk only to a process of the same user (checked on the socket itself), a
// connection that says nothing is closed after a short while, and only a few
// may be open at once. Nothing here waits on a peer: the main thread only
// reads what has already arrived.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* reopenMessage = "reopen\n";
    // Seconds a connection may stay open without saying what it wants.
    static constexpr double idleTimeout = 2.0;
    // Connections open at once; more are closed at once.
    static constexpr int maximumConnections = 8;

    // `name`: the socket's path; by default one in a private folder. An empty
    // name (no safe folder) does without: nothing is found and nothing listens.
    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another instance of this user took the message (then this one
    // should exit).
    bool notifyRunning(int timeoutMs = 1000);
    // Listens for later launches; `onReopen` runs on the main thread for each.
    bool listen(std::function<void()> onReopen);

    // The socket in the user's runtime folder; without one, in a folder of
    // ours alone (0700) in the temporary folder. Empty when that folder exists
    // but is not ours alone.
    static QString defaultName();
    const QString& name() const { return name_; }
    // Connections from later launches still open.
    int openConnections() const { return static_cast<int>(connections_.size()); }

private:
    struct Connection;

    void accept();
    void read(std::uint64_t id);
    void drop(std::uint64_t id);

    QString name_;
    std::optional<UnixSocket> server_;
    std::unique_ptr<QSocketNotifier> serverNotifier_;
    std::function<void()> onReopen_;
    std::map<std::uint64_t, std::unique_ptr<Connection>> connections_;
    std::uint64_t nextId_ = 0;
    // Lets a timeout still queued after this object is gone do nothing.
    std::shared_ptr<SingleInstance*> self_ = std::make_shared<SingleInstance*>(this);
};

} // namespace lumaret

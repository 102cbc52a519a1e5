#pragma once

#include "App/ReopenRequest.h"
#include "Platform/Ipc/InstanceLock.h"
#include "Platform/Ipc/PrivateFolder.h"
#include "Platform/Ipc/UnixSocket.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QSocketNotifier;

namespace lumaret {

// One running Lumaret per user: the first launch holds a lock file beside a
// private local socket and listens on the socket; a later launch, finding the
// lock held, asks the first to show the panel, waits for its answer and then
// leaves. The lock settles launches at the same moment: exactly one takes it,
// whatever the order of the steps. Both files are made and reached through the
// private folder's descriptor, never through its name again. Both sides talk
// only to a process of the same user (checked on the socket itself), a
// connection that does not finish its message is closed after a short while,
// and only a few may be open at once. Nothing here waits on a peer in the
// running instance: its main thread only reads what has already arrived. The
// later launch hands over its launcher's tokens (ReopenRequest).
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // Seconds a connection may stay open without finishing its message.
    static constexpr double idleTimeout = 2.0;
    // Connections open at once; more are closed at once.
    static constexpr int maximumConnections = 8;
    // How long a later launch waits for the running one's answer.
    static constexpr std::chrono::milliseconds answerTimeout{3000};
    // The running one's answer, a line of its own, once it has taken a request.
    static constexpr std::string_view acknowledgement = "ok";

    // The lock and the socket in `folder` (see defaultFolder). Without a
    // folder (no safe one) nothing is found and nothing listens.
    explicit SingleInstance(PrivateFolder folder = defaultFolder(), QObject* parent = nullptr);
    // The socket at `name`, the lock beside it, in `name`'s folder taken as it
    // is; an empty name is no folder.
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Launch {
        first,      // this is the one running instance
        handedOver, // the running one took the message and said so: this launch ends
        refused,    // another may be running and did not take it: this launch ends
    };
    // Settles which launch runs: takes the lock and the socket (later
    // launches wait in the socket's queue until `serve`), or hands over to the
    // instance that holds them. A lock held while the socket is not there yet
    // is waited for, up to `wait`. Never silent about something else at the
    // socket's or the lock's path: it is named in the log (and in `refusal`).
    Launch claim(std::chrono::milliseconds wait = std::chrono::milliseconds(3000));
    // Why this launch was refused, in words for the user, which the caller
    // says on standard error (the log keeps it without a copy there).
    const std::string& refusal() const { return refusal_; }
    // A launch that finds Lumaret running hands nothing over and is refused
    // with `why` instead (it asks for something only a new instance does).
    void refuseHandOver(std::string why) { handOverRefusal_ = std::move(why); }
    using ReopenHandler = std::function<void(const ReopenRequest&)>;
    // Answers later launches from the main loop; `onReopen` runs on the main
    // thread for each, and the launch is answered once it has run. Does
    // nothing without a socket.
    void serve(ReopenHandler onReopen);

    // What this launch hands the running one; nothing but the request itself
    // unless set (the launch's tokens, from its environment).
    // `completeRequest` adds what costs something to find out (the X
    // server's time): it runs only once an instance of this user is reached,
    // just before the request goes to it, and at most once.
    using RequestCompletion = std::function<void(ReopenRequest&)>;
    void setReopenRequest(ReopenRequest request, RequestCompletion completeRequest = {}) {
        reopenRequest_ = std::move(request);
        completeRequest_ = std::move(completeRequest);
    }
    enum class Answer {
        nobody,       // no instance of this user listens on the socket
        acknowledged, // the running one took the request
        silent,       // one took the connection but not the request (busy, stuck, or
                      // a version that never answers)
    };
    // Hands the request to the instance on the socket and waits for its
    // answer, `answerWait` at most (on the steady clock); reaching the socket
    // may take `connectTimeout` more.
    Answer notifyRunning(std::chrono::milliseconds connectTimeout = std::chrono::milliseconds(1000),
                         std::chrono::milliseconds answerWait = answerTimeout);
    // Binds the socket, taking the place of a stale one of ours, and serves
    // (without the lock); false when it cannot be bound.
    bool listen(ReopenHandler onReopen);

    // The first folder of this user alone (see PrivateFolder::open) of: the
    // user's runtime folder; a folder of ours made 0700 in the temporary
    // folder (see temporaryFolder), lumaret-<uid>; lumaret made 0700 in the
    // user's cache folder.
    // Every launch of the user settles on the same one. A folder passed over
    // is named in the log with the reason; none, with one line in the log,
    // when none can be had.
    static PrivateFolder defaultFolder();
    // The temporary folder as the C library takes it, always absolute: TMPDIR
    // where it names an existing folder by an absolute path, else /tmp. Why
    // a TMPDIR that is set was passed over goes to `passedOver`.
    static std::string temporaryFolder(std::string* passedOver = nullptr);
    // The socket's path, for messages.
    const QString& name() const { return name_; }
    // Connections from later launches still open.
    int openConnections() const { return static_cast<int>(connections_.size()); }

private:
    struct Connection;

    Launch takeOver();
    Launch refuse(std::string why);
    Launch refuseUnanswered();
    bool bindReplacingStale();
    bool someoneListens() const;
    // The socket's path through the folder's descriptor.
    std::string address() const;
    std::string lockPath() const;
    void accept();
    void read(std::uint64_t id);
    void finish(std::uint64_t id);
    void drop(std::uint64_t id);

    PrivateFolder folder_;
    std::string socketFile_ = "lumaret.socket";
    QString name_;
    std::unique_ptr<InstanceLock> lock_;
    std::string refusal_;
    std::string handOverRefusal_;
    std::optional<UnixSocket> server_;
    std::unique_ptr<QSocketNotifier> serverNotifier_;
    ReopenHandler onReopen_;
    ReopenRequest reopenRequest_;
    RequestCompletion completeRequest_;
    std::map<std::uint64_t, std::unique_ptr<Connection>> connections_;
    std::uint64_t nextId_ = 0;
    // Lets a timeout still queued after this object is gone do nothing.
    std::shared_ptr<SingleInstance*> self_ = std::make_shared<SingleInstance*>(this);
};

} // namespace lumaret

#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <functional>

namespace lumaret {

// One running Lumaret per user: the first launch listens on a private local
// socket; a later launch asks it to show the panel and then leaves.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* reopenMessage = "reopen\n";

    // `name`: the socket's path; by default one in the user's runtime folder.
    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr);

    // True when another instance took the message (then this one should exit).
    bool notifyRunning(int timeoutMs = 1000);
    // Listens for later launches; `onReopen` runs on the main thread for each.
    bool listen(std::function<void()> onReopen);

    static QString defaultName();
    const QString& name() const { return name_; }

private:
    QString name_;
    QLocalServer server_;
    std::function<void()> onReopen_;
};

} // namespace lumaret

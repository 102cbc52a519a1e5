#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <signal.h>

#include <functional>

namespace lumaret::testing {

// Runs the event loop until `done` holds or five seconds pass: the bus answers
// on its own time.
inline bool waitForBus(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(5'000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return done();
}

// A private D-Bus session bus of the test's own (dbus-daemon), stopped at
// the end.
class PrivateSessionBus {
public:
    PrivateSessionBus() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        QProcess process;
        process.start(daemon, {"--session", "--fork", "--print-address=1", "--print-pid=1"});
        if (!process.waitForFinished(10'000) || process.exitCode() != 0)
            return;
        const QStringList lines =
            QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        if (lines.size() < 2)
            return;
        address_ = lines.at(0).trimmed();
        pid_ = lines.at(1).trimmed().toInt();
    }
    ~PrivateSessionBus() {
        if (pid_ > 0)
            ::kill(pid_, SIGTERM);
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    static bool installed() {
        return !QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty();
    }
    bool isRunning() const { return pid_ > 0 && !address_.isEmpty(); }
    const QString& address() const { return address_; }

private:
    QString address_;
    qint64 pid_ = 0;
};

} // namespace lumaret::testing

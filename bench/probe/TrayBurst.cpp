// A session-bus peer that floods a tray item with calls and measures how long
// the item's program stays deaf: COUNT calls are sent at once, then one
// property read, whose answer comes only once the program's main loop has
// served what came before it.
//
//   lumaret_tray_burst SERVICE COUNT activate|getall
//
// Prints "sent_ms served_ms": the time to send the burst and the time from the
// start until the read after it was answered (every call of the burst is
// answered before it). Exits 1 when the read is not answered within 10 min.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4 ||
        (std::strcmp(argv[3], "activate") != 0 && std::strcmp(argv[3], "getall") != 0)) {
        std::fputs("usage: lumaret_tray_burst SERVICE COUNT activate|getall\n", stderr);
        return 2;
    }
    const QString service = QString::fromLocal8Bit(argv[1]);
    const int count = std::atoi(argv[2]);
    const bool activate = std::strcmp(argv[3], "activate") == 0;
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString path = QStringLiteral("/StatusNotifierItem");
    const QString item = QStringLiteral("org.kde.StatusNotifierItem");
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");

    std::vector<QDBusPendingCall> pending;
    pending.reserve(static_cast<std::size_t>(count));
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        QDBusMessage call =
            activate
                ? QDBusMessage::createMethodCall(service, path, item, QStringLiteral("Activate"))
                      << 0 << 0
                : QDBusMessage::createMethodCall(service, path, properties,
                                                 QStringLiteral("GetAll"))
                      << item;
        // Answers are asked for, as a host's reads are, but not awaited.
        pending.push_back(bus.asyncCall(call, 10 * 60 * 1000));
    }
    const double sent = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    QDBusPendingCall read = bus.asyncCall(
        QDBusMessage::createMethodCall(service, path, properties, QStringLiteral("Get"))
            << item << QStringLiteral("Id"),
        10 * 60 * 1000);
    const QDeadlineTimer deadline(10 * 60 * 1000);
    while (!read.isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double served = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (!read.isFinished() || read.isError()) {
        std::fputs("lumaret_tray_burst: the read after the burst was not answered\n", stderr);
        return 1;
    }
    std::printf("%.1f %.1f\n", sent, served);
    return 0;
}

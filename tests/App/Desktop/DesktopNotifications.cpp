// A notification server for the desktop tests, on the session bus: answers
// as a desktop's would (a fresh id, or the one to replace) and prints one
// line a call: "notify replaces=N urgency=U transient=T summary=TEXT".
#include "tests/Platform/Notifications/FakeNotificationServer.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    lumaret::testing::FakeNotificationServer server;
    server.onNotify = [](const lumaret::testing::FakeNotificationServer::Call& call) {
        std::printf("notify replaces=%u urgency=%d transient=%s summary=%s\n", call.replaces,
                    call.hints.value(QStringLiteral("urgency"), -1).toInt(),
                    call.hints.value(QStringLiteral("transient")).toBool() ? "true" : "false",
                    qPrintable(call.summary));
        std::fflush(stdout);
    };
    const QString address =
        QProcessEnvironment::systemEnvironment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    if (!server.serve(address))
        return 1;
    std::puts("serving");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

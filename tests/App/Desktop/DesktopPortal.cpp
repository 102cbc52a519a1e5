// The desktop's settings portal as the desktop tests play it, on the session
// bus: serves the appearance given on the command line and, for each line
// "color-scheme N" or "contrast N" read from standard input, changes it and
// announces the change. Ends when standard input closes.
//   desktop_portal COLOR_SCHEME [CONTRAST]     (1 dark, 2 light; 1 increased)
#include "tests/Platform/Appearance/FakeSettingsPortal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fputs("usage: desktop_portal COLOR_SCHEME [CONTRAST]\n", stderr);
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString appearance = QStringLiteral("org.freedesktop.appearance");
    lumaret::testing::FakeSettingsPortal portal(
        {{appearance,
          {{QStringLiteral("color-scheme"), QVariant::fromValue(QString(argv[1]).toUInt())},
           {QStringLiteral("contrast"),
            QVariant::fromValue(argc > 2 ? QString(argv[2]).toUInt() : 0U)}}}});
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty() || !portal.serve(QString::fromUtf8(address))) {
        std::fputs("desktop_portal: no session bus to serve on\n", stderr);
        return 1;
    }
    std::puts("serving");
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            app.quit();
            return;
        }
        pending.append(buffer, n);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QStringList words = QString::fromUtf8(pending.left(end)).simplified().split(' ');
            pending.remove(0, end + 1);
            if (words.size() == 2)
                portal.change(appearance, words[0], QVariant::fromValue(words[1].toUInt()));
        }
    });
    return app.exec();
}

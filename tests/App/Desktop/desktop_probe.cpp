// Helpers for the desktop tests, on the X server of $DISPLAY:
//   desktop_probe portal dark|light   serves the settings portal's colour scheme
//                                     on the session bus; a line "dark" or
//                                     "light" on standard input changes it;
//                                     ends at the end of the input
//   desktop_probe ink X Y W H         prints the darkest and the brightest
//                                     luminance (0-255) on screen in that
//                                     rectangle
#include "tests/Platform/Appearance/FakeSettingsPortal.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSocketNotifier>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

using lumaret::testing::FakeSettingsPortal;

unsigned colorScheme(const char* name) {
    // The portal's values: 1 prefers dark, 2 prefers light.
    return std::strcmp(name, "dark") == 0 ? 1u : 2u;
}

int portal(const char* scheme) {
    FakeSettingsPortal fake(
        {{QStringLiteral("org.freedesktop.appearance"),
          {{QStringLiteral("color-scheme"), QVariant::fromValue(colorScheme(scheme))}}}});
    if (!fake.serve(QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")))) {
        std::fputs("desktop_probe: cannot serve the portal\n", stderr);
        return 1;
    }
    std::puts("serving");
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[64] = {};
        const ssize_t n = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        line[std::strcspn(line, "\n")] = '\0';
        fake.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                    QVariant::fromValue(colorScheme(line)));
    });
    return QCoreApplication::exec();
}

int ink(char** rect) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return 1;
    const QImage image = screen
                             ->grabWindow(0, std::atoi(rect[0]), std::atoi(rect[1]),
                                          std::atoi(rect[2]), std::atoi(rect[3]))
                             .toImage();
    if (image.isNull())
        return 1;
    int darkest = 255;
    int brightest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int luma = qGray(image.pixel(x, y));
            darkest = std::min(darkest, luma);
            brightest = std::max(brightest, luma);
        }
    std::printf("%d %d\n", darkest, brightest);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "portal") == 0)
        return portal(argv[2]);
    if (argc == 6 && std::strcmp(argv[1], "ink") == 0)
        return ink(argv + 2);
    std::fputs("usage: desktop_probe portal dark|light | ink X Y W H\n", stderr);
    return 2;
}

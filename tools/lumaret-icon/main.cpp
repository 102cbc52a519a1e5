// Renders the application icon at the given sizes (the desktop's icon sizes),
// as <folder>/hicolor/<size>x<size>/apps/lumaret.png. Run at build time on the
// offscreen platform.

#include "App/LoginItem.h"
#include "App/UI/Settings/Art/AppIconArt.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: lumaret-icon <output folder> <size>...\n", stderr);
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        bool valid = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&valid);
        if (!valid || size < 1 || size > 1024) {
            std::fprintf(stderr, "lumaret-icon: not an icon size: %s\n", argv[i]);
            return 2;
        }
        const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(root).arg(size);
        if (!QDir().mkpath(folder)) {
            std::fprintf(stderr, "lumaret-icon: cannot create %s\n", qPrintable(folder));
            return 1;
        }
        const QString path =
            QStringLiteral("%1/%2.png").arg(folder, QLatin1String(lumaret::LoginItem::iconName));
        if (!lumaret::AppIconArt::image(size).save(path, "PNG")) {
            std::fprintf(stderr, "lumaret-icon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}

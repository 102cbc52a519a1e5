// Renders the application icon at the given sizes (the desktop's icon sizes),
// as <folder>/hicolor/<size>x<size>/apps/lumaret.png, and as scalable drawings
// through the SVG generator: hicolor/scalable/apps/lumaret.svg and the tray's
// glyph, hicolor/scalable/apps/lumaret-symbolic.svg, for hosts that theme
// icons. Run at build time on the offscreen platform.

#include "App/LoginItem.h"
#include "App/UI/MenuBarIcon.h"
#include "App/UI/Settings/Art/AppIconArt.h"
#include "App/UI/Settings/Theme/PadPalette.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgGenerator>

#include <cstdio>
#include <functional>

namespace {

// The side of the scalable icon's canvas, in its own units.
constexpr int scalableSide = 256;

// Paints through the callback into an SVG whose view box matches its size, so drawing units are
// the file's own units. It returns false if the painter cannot start; otherwise it returns what
// QPainter::end reports.
bool writeSvg(const QString& path, QSize size, const std::function<void(QPainter&)>& draw) {
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(QStringLiteral("Lumaret"));
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    draw(painter);
    return painter.end();
}

// Both SVGs are written into hicolor/scalable/apps under the root, and both writes are attempted
// even when the first one fails, because each result is stored before the two are combined.
bool writeScalable(const QString& root) {
    const QString folder = QStringLiteral("%1/hicolor/scalable/apps").arg(root);
    if (!QDir().mkpath(folder))
        return false;
    // The scalable files use the same icon name as the PNGs, so the host finds every size under
    // one name.
    const QString name = QLatin1String(lumaret::LoginItem::iconName);
    const bool icon =
        writeSvg(QStringLiteral("%1/%2.svg").arg(folder, name), QSize(scalableSide, scalableSide),
                 [](QPainter& painter) {
                     // The palette is resolved from fixed arguments, so every run paints the same
                     // colours.
                     lumaret::AppIconArt::paint(painter, scalableSide,
                                                lumaret::PadPalette::resolve(
                                                    lumaret::ColorScheme::light,
                                                    lumaret::ColorSchemeContrast::standard, false),
                                                1);
                 });
    // Symbolic icons are black on transparent; the host tints them.
    const bool symbolic =
        writeSvg(QStringLiteral("%1/%2-symbolic.svg").arg(folder, name),
                 QSize(static_cast<int>(lumaret::MenuBarIcon::width),
                       static_cast<int>(lumaret::MenuBarIcon::height)),
                 [](QPainter& painter) { lumaret::MenuBarIcon::draw(painter, Qt::black); });
    return icon && symbolic;
}

} // namespace

int main(int argc, char** argv) {
    // At least one size must follow the folder. Usage errors exit with 2, and failures to create
    // or write a file exit with 1.
    if (argc < 3) {
        std::fputs("usage: lumaret-icon <output folder> <size>...\n", stderr);
        return 2;
    }
    // QGuiApplication may remove the Qt options it recognises from argv and lower argc, which is
    // why the size loop reads both only after construction.
    QGuiApplication app(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        bool valid = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&valid);
        // Sizes must be whole numbers from 1 to 1024. A bad size stops the run, but files already
        // written for earlier sizes stay in place.
        if (!valid || size < 1 || size > 1024) {
            std::fprintf(stderr, "lumaret-icon: not an icon size: %s\n", argv[i]);
            return 2;
        }
        // %2 appears twice and both take the size, so 48 gives root/hicolor/48x48/apps.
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
    // The scalable icons are written only after every PNG size has succeeded.
    if (!writeScalable(root)) {
        std::fprintf(stderr, "lumaret-icon: cannot write the scalable icons in %s\n",
                     qPrintable(root));
        return 1;
    }
    return 0;
}

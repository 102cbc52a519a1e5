// The desktop tests' eyes on the X server: screenshots of an area of the
// screen, and the colours at points of it.
//   desktop_pixels shot FILE.png X Y WIDTH HEIGHT
//   desktop_pixels pixel X Y [X Y ...]    prints one #rrggbb line per point
//   desktop_pixels count #rrggbb TOLERANCE X Y WIDTH HEIGHT
//                                         prints how many pixels of the area
//                                         are within TOLERANCE of the colour
//                                         in each channel
//   desktop_pixels rows #rrggbb TOLERANCE X Y WIDTH HEIGHT
//                                         prints the first and the last row
//                                         (screen y) of the area that holds
//                                         such a pixel; fails when none does
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

namespace {

int usage() {
    std::fputs("usage: desktop_pixels shot FILE.png X Y WIDTH HEIGHT\n"
               "       desktop_pixels pixel X Y [X Y ...]\n"
               "       desktop_pixels count #rrggbb TOLERANCE X Y WIDTH HEIGHT\n"
               "       desktop_pixels rows #rrggbb TOLERANCE X Y WIDTH HEIGHT\n",
               stderr);
    return 2;
}

bool number(const char* text, int& value) {
    bool ok = false;
    value = QString::fromUtf8(text).toInt(&ok);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return usage();
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return 1;
    const QString command = QString::fromUtf8(argv[1]);
    if (command == QLatin1String("shot") && argc == 7) {
        int x = 0, y = 0, width = 0, height = 0;
        if (!number(argv[3], x) || !number(argv[4], y) || !number(argv[5], width) ||
            !number(argv[6], height))
            return usage();
        const QImage image = screen->grabWindow(0, x, y, width, height).toImage();
        return !image.isNull() && image.convertToFormat(QImage::Format_RGB32).save(argv[2]) ? 0 : 1;
    }
    if (command == QLatin1String("pixel") && argc >= 4 && argc % 2 == 0) {
        const QImage screenImage = screen->grabWindow(0).toImage();
        for (int i = 2; i + 1 < argc; i += 2) {
            int x = 0, y = 0;
            if (!number(argv[i], x) || !number(argv[i + 1], y))
                return usage();
            const QColor color = screenImage.pixelColor(x, y);
            std::printf("%s\n", color.name().toUtf8().constData());
        }
        return 0;
    }
    if ((command == QLatin1String("count") || command == QLatin1String("rows")) && argc == 8) {
        const QColor color(QString::fromUtf8(argv[2]));
        int tolerance = 0, x = 0, y = 0, width = 0, height = 0;
        if (!color.isValid() || !number(argv[3], tolerance) || !number(argv[4], x) ||
            !number(argv[5], y) || !number(argv[6], width) || !number(argv[7], height))
            return usage();
        const QImage image = screen->grabWindow(0, x, y, width, height).toImage();
        int count = 0;
        int first = -1, last = -1;
        for (int row = 0; row < image.height(); ++row)
            for (int column = 0; column < image.width(); ++column) {
                const QColor pixel = image.pixelColor(column, row);
                const bool near = std::abs(pixel.red() - color.red()) <= tolerance &&
                                  std::abs(pixel.green() - color.green()) <= tolerance &&
                                  std::abs(pixel.blue() - color.blue()) <= tolerance;
                count += near;
                if (near) {
                    first = first < 0 ? row : first;
                    last = row;
                }
            }
        if (command == QLatin1String("count")) {
            std::printf("%d\n", count);
            return 0;
        }
        if (first < 0)
            return 1;
        std::printf("%d %d\n", y + first, y + last);
        return 0;
    }
    return usage();
}

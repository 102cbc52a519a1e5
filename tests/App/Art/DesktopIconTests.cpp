/*
 * Checks the icon files the build installs against the drawn art. installedIconFile finds a sized
 * PNG from a program directory through the data folder's relative path. Each PNG at a desktop size
 * must equal the art exactly at sample points, and every window size must have a file. The desktop
 * entry must name the icon and the program, and the scalable and symbolic SVGs must match the art
 * and the tray glyph within a tolerance. Everything past the first test compiles only when the
 * build defines the icon root and the desktop entry.
 */
#include "App/DataFile.h"
#include "App/LoginItem.h"
#include "App/UI/MenuBarIcon.h"
#include "App/UI/Settings/Art/AppIconArt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace lumaret {
namespace {

// Windows read the icon from the installed tree: found beside the data folder
// wherever the tree was moved, and only at a size that was rendered.
TEST(DesktopIcon, InstalledFileFoundBesideTheDataFolderAtItsOwnSize) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString bin = root.filePath(QStringLiteral("bin"));
    // The icons folder sits beside the data folder, reached from bin through the build's
    // bin-to-data relative path.
    const QDir icons(QDir(bin).filePath(QStringLiteral(LUMARET_BIN_TO_DATADIR "/../icons")));
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(QDir().mkpath(icons.filePath(QStringLiteral("hicolor/32x32/apps"))));
    // An empty file is enough, since only its existence is looked up.
    QFile file(icons.filePath(QStringLiteral("hicolor/32x32/apps/lumaret.png")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // The canonical path is expected for the rendered size. A size without a file, size 0, and a
    // program directory where the tree is not found all give an empty string.
    EXPECT_EQ(installedIconFile(32, bin), QFileInfo(file).canonicalFilePath());
    EXPECT_TRUE(installedIconFile(48, bin).isEmpty());
    EXPECT_TRUE(installedIconFile(0, bin).isEmpty());
    EXPECT_TRUE(installedIconFile(32, root.filePath(QStringLiteral("elsewhere"))).isEmpty());
}

#if defined(LUMARET_ICON_ROOT) && defined(LUMARET_DESKTOP_ENTRY)

TEST(DesktopIcon, RenderedAtEveryHicolorSizeAsTheIconArtDrawsIt) {
    for (const int size : AppIconArt::desktopSizes) {
        SCOPED_TRACE(size);
        const QString path = QStringLiteral(LUMARET_ICON_ROOT "/hicolor/%1x%1/apps/%2.png")
                                 .arg(size)
                                 .arg(QLatin1String(LoginItem::iconName));
        QImage file(path);
        ASSERT_FALSE(file.isNull()) << path.toStdString();
        EXPECT_EQ(file.size(), QSize(size, size));
        // Converting to the file's format makes the QRgb values comparable, and they must be
        // equal, not just close.
        const QImage drawn = AppIconArt::image(size).convertToFormat(file.format());
        for (const QPoint p : {QPoint(size / 2, size / 2), QPoint(size / 2, size / 6), QPoint(0, 0),
                               QPoint(size / 2, size - 1)})
            EXPECT_EQ(file.pixel(p), drawn.pixel(p)) << p.x() << "," << p.y();
    }
}

// Every size a window asks for is a file the build renders beside the
// program: no window icon is drawn (and its art kept) in a running program.
TEST(DesktopIcon, EveryWindowSizeIsAFileBesideTheBuiltProgram) {
    // The program's directory is the parent of the icon root.
    const QString program = QStringLiteral(LUMARET_ICON_ROOT "/..");
    for (const int size : AppIconArt::windowSizes) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(installedIconFile(size, program).isEmpty());
    }
}

TEST(DesktopIcon, EntryNamesTheIconAndTheProgram) {
    QFile file(QStringLiteral(LUMARET_DESKTOP_ENTRY));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The first line must be exactly the group header; the keys may appear on any line.
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.front(), "[Desktop Entry]");
    EXPECT_TRUE(lines.contains("Type=Application"));
    EXPECT_TRUE(lines.contains("Name=Lumaret"));
    EXPECT_TRUE(lines.contains(QByteArray("Icon=") + LoginItem::iconName));
    // By name, from the PATH: the installed tree may be anywhere.
    EXPECT_TRUE(lines.contains("Exec=lumaret"));
}

// Renders a scalable icon file at `size` pixels.
QImage renderSvg(const QString& path, QSize size) {
    // An invalid file yields a null image, which the caller asserts against.
    QSvgRenderer svg(path);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!svg.isValid())
        return {};
    QPainter painter(&image);
    // The renderer scales the drawing to fill the whole image.
    svg.render(&painter);
    painter.end();
    return image;
}

// The largest single-channel difference, alpha included: (10,20,30,255) against (12,25,30,250)
// gives 5.
int distance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

TEST(DesktopIcon, TheScalableIconIsTheIconArtAtAnySize) {
    for (const int size : {48, 256}) {
        SCOPED_TRACE(size);
        const QImage file =
            renderSvg(QStringLiteral(LUMARET_ICON_ROOT "/hicolor/scalable/apps/%1.svg")
                          .arg(LoginItem::iconName),
                      QSize(size, size));
        ASSERT_FALSE(file.isNull());
        const QImage drawn = AppIconArt::image(size).convertToFormat(file.format());
        for (const QPoint p : {QPoint(size / 2, size / 2), QPoint(size / 2, size / 6), QPoint(0, 0),
                               QPoint(size / 4, size / 2), QPoint(size / 2, size * 3 / 4)})
            EXPECT_LE(distance(file.pixel(p), drawn.pixel(p)), 24) << p.x() << "," << p.y();
    }
}

TEST(DesktopIcon, TheSymbolicIconIsTheTrayGlyphInBlack) {
    const QImage file =
        renderSvg(QStringLiteral(LUMARET_ICON_ROOT "/hicolor/scalable/apps/%1-symbolic.svg")
                      .arg(LoginItem::iconName),
                  QSize(80, 64));
    ASSERT_FALSE(file.isNull());
    // The glyph is rendered at scale 4 and compared with the SVG rasterized at 80 by 64. Red must
    // be 0 at every sample, the empty middle included.
    const QImage drawn = MenuBarIcon::render(4).convertToFormat(file.format());
    // The bars' middles, the outline's bottom and the empty middle (y down, at 4x).
    for (const QPoint p :
         {QPoint(21, 30), QPoint(59, 30), QPoint(40, 46), QPoint(40, 55), QPoint(40, 28)}) {
        EXPECT_LE(distance(file.pixel(p), drawn.pixel(p)), 24) << p.x() << "," << p.y();
        EXPECT_EQ(qRed(file.pixel(p)), 0);
    }
}

#endif

} // namespace
} // namespace lumaret

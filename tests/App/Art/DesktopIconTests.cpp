#include "App/LoginItem.h"
#include "App/UI/Settings/Art/AppIconArt.h"

#include <QFile>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>

namespace lumaret {
namespace {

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
        const QImage drawn = AppIconArt::image(size).convertToFormat(file.format());
        for (const QPoint p : {QPoint(size / 2, size / 2), QPoint(size / 2, size / 6), QPoint(0, 0),
                               QPoint(size / 2, size - 1)})
            EXPECT_EQ(file.pixel(p), drawn.pixel(p)) << p.x() << "," << p.y();
    }
}

TEST(DesktopIcon, EntryNamesTheIconAndTheProgram) {
    QFile file(QStringLiteral(LUMARET_DESKTOP_ENTRY));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.front(), "[Desktop Entry]");
    EXPECT_TRUE(lines.contains("Type=Application"));
    EXPECT_TRUE(lines.contains("Name=Lumaret"));
    EXPECT_TRUE(lines.contains(QByteArray("Icon=") + LoginItem::iconName));
    bool exec = false;
    for (const QByteArray& line : lines)
        exec = exec || (line.startsWith("Exec=") && line.contains("lumaret"));
    EXPECT_TRUE(exec);
}

#endif

} // namespace
} // namespace lumaret

// Renders every symbol of the painter's table, named, on one sheet at device
// pixel ratio 2:
//   QT_QPA_PLATFORM=offscreen <build>/tests/App/Look/symbol_sheet docs/symbols.png
#include "App/UI/SymbolPainter.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <cstdio>

// Exits with 2 on wrong usage, 1 if the image cannot be written, and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: symbol_sheet OUTPUT.png\n");
        return 2;
    }
    // A QApplication must exist before fonts are used and text is painted.
    QApplication application(argc, argv);
    using lumaret::SymbolPainter;

    constexpr int columns = 5;
    constexpr qreal cellWidth = 168;
    constexpr qreal cellHeight = 72;
    constexpr qreal dpr = 2;
    const auto names = SymbolPainter::names();
    // Rounds up so a part-filled last row still gets space: 12 names in 5 columns give (12 + 4) /
    // 5 = 3 rows.
    const int rows = static_cast<int>((names.size() + columns - 1) / columns);

    // The sheet is sized in device pixels, so its width is 5 * 168 * 2 = 1680.
    QImage sheet(QSize(static_cast<int>(columns * cellWidth * dpr),
                       static_cast<int>(rows * cellHeight * dpr)),
                 QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(dpr);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont label = QApplication::font();
    label.setPixelSize(10);
    painter.setFont(label);

    for (std::size_t i = 0; i < names.size(); ++i) {
        // Names fill rows left to right: index 7 lands in column 2 of row 1, at x 336 and y 72.
        const qreal x = (i % columns) * cellWidth;
        const qreal y = (i / columns) * cellHeight;
        // The 40-point symbol band starts 6 points below the cell top, which leaves the label band
        // at y + 50 clear.
        const QRectF symbolFrame(x, y + 6, cellWidth, 40);
        // The symbol's own box, faintly, so its centring shows.
        const QSizeF box = *SymbolPainter::size(names[i], 22);
        painter.fillRect(QRectF(symbolFrame.center().x() - box.width() / 2,
                                symbolFrame.center().y() - box.height() / 2, box.width(),
                                box.height()),
                         QColor(0, 0, 0, 12));
        // The symbol is drawn at 22 pixels, the same size its shaded box was measured at, so the
        // box outlines exactly the space it was given.
        SymbolPainter::draw(painter, names[i], symbolFrame, 22, Qt::black);
        painter.setPen(QColor(0x55, 0x55, 0x55));
        painter.drawText(QRectF(x + 4, y + 50, cellWidth - 8, 16), Qt::AlignCenter,
                         QString::fromUtf8(names[i].data(), static_cast<int>(names[i].size())));
    }
    painter.end();
    // The image format follows from the output file name's extension.
    if (!sheet.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

/*
 * Computes the heads-up display's geometry from the model and the title font. The shape depends on
 * whether the model carries a level. The level shape puts one title line above a row holding the
 * leading icon, the bar with ticks under it and an optional trailing icon, all at the fixed width.
 * The notice shape puts the icon beside up to two lines of text, widening the box up to a cap
 * before wrapping.
 */
#include "App/UI/HUDLayout.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace lumaret {

namespace {

// Strips only trailing whitespace, so a line broken at a space draws no trailing space and is not
// measured with one when elided.
QString withoutTrailingSpace(QString text) {
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

} // namespace

QFont HUDLayout::titleFont() {
    QFont font = QGuiApplication::font();
    font.setPixelSize(static_cast<int>(titlePixelSize));
    font.setWeight(QFont::DemiBold);
    return font;
}

std::vector<QString> HUDLayout::wrap(const QString& text, const QFont& font, qreal lineWidth,
                                     int maxLines) {
    std::vector<QString> lines;
    // Empty text or a non-positive limit yields no lines, which gives the notice layout a text
    // height of zero.
    if (text.isEmpty() || maxLines <= 0)
        return lines;
    const QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        // With maxLines 2, the first line is pushed as laid out, and the second takes everything
        // from its start to the end, elided to the width. With maxLines 1, the first line already
        // takes it all.
        if (static_cast<int>(lines.size()) + 1 == maxLines) {
            // The last line we may use takes the rest, cut off with an ellipsis.
            const QString rest = withoutTrailingSpace(text.mid(line.textStart()));
            lines.push_back(metrics.elidedText(rest, Qt::ElideRight, lineWidth));
            break;
        }
        lines.push_back(withoutTrailingSpace(text.mid(line.textStart(), line.textLength())));
    }
    layout.endLayout();
    return lines;
}

HUDLayout HUDLayout::make(const HUDModel& model, const QFont& titleFont) {
    const QFontMetricsF metrics(titleFont);
    const QString title = QString::fromStdString(model.title.value());
    const qreal inner = width - paddingLeft - paddingRight;

    HUDLayout layout;
    layout.lineHeight = metrics.lineSpacing();
    layout.ascent = metrics.ascent();

    if (model.level.value()) {
        layout.titleLines = wrap(title, titleFont, inner, 1);
        const qreal titleHeight = layout.lineHeight;
        layout.titleRect = QRectF(paddingLeft, paddingTop, inner, titleHeight);

        const qreal rowTop = paddingTop + titleHeight + titleToRow;
        const qreal stackHeight = barTopPadding + barHeight + barToTicks + ticksHeight;
        // The stack is 8 + 3.5 + 6 + 2 = 19.5 points, taller than the 18-point icon, so the icon
        // is centred 0.75 below the row top.
        const qreal rowHeight = std::max(iconSide, stackHeight);
        const qreal iconTop = rowTop + (rowHeight - iconSide) / 2;
        layout.leadingIcon = QRectF(paddingLeft, iconTop, iconSide, iconSide);

        const qreal barLeft = paddingLeft + iconSide + levelRowSpacing;
        qreal barRight = width - paddingRight;
        if (model.trailing.value()) {
            // The trailing icon and its spacing come off the bar's right end, so the bar sits
            // between the two icons.
            barRight -= iconSide + levelRowSpacing;
            layout.trailingIcon = QRectF(barRight + levelRowSpacing, iconTop, iconSide, iconSide);
        }
        const qreal stackTop = rowTop + (rowHeight - stackHeight) / 2;
        layout.bar = QRectF(barLeft, stackTop + barTopPadding, barRight - barLeft, barHeight);
        layout.ticks =
            QRectF(barLeft, layout.bar->bottom() + barToTicks, barRight - barLeft, ticksHeight);
        layout.size = QSizeF(width, rowTop + rowHeight + paddingBottom);
        return layout;
    }

    // The text is measured on one line first; only what does not fit even
    // in the widest box wraps.
    const qreal textLeft = paddingLeft + iconSide + noticeRowSpacing;
    const qreal oneLine = std::ceil(metrics.horizontalAdvance(title));
    // For example, a title 200 wide gives 43 + 200 + 15 = 258, raised to 285. A title 300 wide
    // gives 358, lowered to 340, and then wraps in 340 − 15 − 43 = 282.
    const qreal boxWidth = std::clamp(textLeft + oneLine + paddingRight, width, noticeMaxWidth);
    const qreal textWidth = boxWidth - paddingRight - textLeft;
    layout.titleLines = wrap(title, titleFont, textWidth, noticeLines);
    const qreal textHeight = static_cast<qreal>(layout.titleLines.size()) * layout.lineHeight;
    // Whichever is shorter, icon or text block, is centred vertically in the row.
    const qreal rowHeight = std::max(iconSide, textHeight);
    layout.leadingIcon =
        QRectF(paddingLeft, paddingTop + (rowHeight - iconSide) / 2, iconSide, iconSide);
    layout.titleRect =
        QRectF(textLeft, paddingTop + (rowHeight - textHeight) / 2, textWidth, textHeight);
    layout.size = QSizeF(boxWidth, paddingTop + rowHeight + paddingBottom);
    return layout;
}

} // namespace lumaret

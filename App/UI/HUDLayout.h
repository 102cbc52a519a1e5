#pragma once

#include "App/UI/HUDModel.h"

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace lumaret {

// Where everything of the heads-up display's content goes, in points, from the
// model and the fonts: the notice layout (symbol and up to two lines of text in
// one row) or the level layout (a title over symbol, bar and ticks).
struct HUDLayout {
    static constexpr qreal width = 285;
    static constexpr qreal paddingLeft = 15;
    static constexpr qreal paddingRight = 15;
    static constexpr qreal paddingTop = 11;
    static constexpr qreal paddingBottom = 9;
    static constexpr qreal titlePixelSize = 13;
    static constexpr qreal symbolPixelSize = 12;
    static constexpr qreal iconSide = 18;
    static constexpr qreal titleToRow = 8;
    static constexpr qreal levelRowSpacing = 9;
    static constexpr qreal barToTicks = 6;
    static constexpr qreal barTopPadding = 8;
    static constexpr qreal barHeight = 3.5;
    static constexpr qreal ticksHeight = 2;
    static constexpr qreal dotSide = 2;
    static constexpr int dotCount = 17;
    static constexpr qreal noticeRowSpacing = 10;
    static constexpr int noticeLines = 2;
    // A notice that would fit on one line in a box up to this wide widens the
    // box rather than wrap: the desktop's fonts run wider than the ones the
    // width was chosen for. Longer notices wrap at this width.
    static constexpr qreal noticeMaxWidth = 340;

    QSizeF size;
    QRectF leadingIcon;
    std::optional<QRectF> trailingIcon;
    // The text block, one entry per line as drawn (the last one elided when
    // the text is longer).
    QRectF titleRect;
    std::vector<QString> titleLines;
    qreal lineHeight = 0;
    qreal ascent = 0;
    // The level layout's bar and ticks; absent in the notice layout.
    std::optional<QRectF> bar;
    std::optional<QRectF> ticks;

    static HUDLayout make(const HUDModel& model, const QFont& titleFont);

    // The system font at the title's size and weight.
    static QFont titleFont();
    // Breaks `text` into at most `maxLines` lines of `lineWidth`; the last line
    // ends with an ellipsis when text is left over.
    static std::vector<QString> wrap(const QString& text, const QFont& font, qreal lineWidth,
                                     int maxLines);
};

} // namespace lumaret

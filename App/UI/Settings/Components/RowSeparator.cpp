/*
 * Sizes and paints a row's hairline in the row's coordinates, with its thickness derived from the
 * painter's display scale.
 */
#include "App/UI/Settings/Components/RowSeparator.h"

#include "App/UI/Settings/Theme/DisplayScale.h"
#include "App/UI/Settings/Theme/Modifiers.h"

#include <QPainter>

#include <algorithm>

namespace lumaret {

double RowSeparator::height(double displayScale) {
    // Scale 2 gives 0.5 pt, one device pixel; scales below 1 are treated as 1, so the line never
    // exceeds 1 pt.
    return 1 / std::max(displayScale, 1.0);
}

QRectF RowSeparator::rect(const QSizeF& rowSize, double displayScale) const {
    const double thickness = height(displayScale);
    // A row narrower than inset plus trailingGap yields zero width, which the isEmpty check in
    // paint then skips.
    const double width = std::max(0.0, rowSize.width() - trailingGap - inset);
    return {inset, rowSize.height() - thickness, width, thickness};
}

void RowSeparator::paint(QPainter& painter, const QRectF& row, const Appearance& appearance) const {
    if (!visible)
        return;
    const QRectF line = rect(row.size(), displayScale(painter)).translated(row.topLeft());
    if (line.isEmpty())
        return;
    // save and restore keep the caller's render hints, since antialiasing is switched off just for
    // this fill.
    painter.save();
    // Left hard-edged: the line covers whole device pixels when the row does.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(line, GlassLine{}.color().resolve(appearance).toQColor());
    painter.restore();
}

} // namespace lumaret

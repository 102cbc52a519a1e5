#pragma once

#include "Platform/Appearance/Appearance.h"

#include <QRectF>
#include <QSizeF>

class QPainter;

namespace lumaret {

// The hairline at the foot of a row: one device pixel tall at any display
// scale (never more than 1 pt), from `inset` after the leading side to 12 pt
// before the trailing side, in the hairline colour. An invisible separator
// keeps its place and shows nothing. Widget geometry is in whole points, so
// the line is painted by its row rather than being a widget of its own; it
// takes no clicks and is hidden from accessibility by being no widget at all.
struct RowSeparator {
    double inset = 0;
    bool visible = true;

    static constexpr double trailingGap = 12;

    // Its thickness in points for a display scale.
    static double height(double displayScale);
    // The line's rectangle at the foot of a row of `rowSize`.
    QRectF rect(const QSizeF& rowSize, double displayScale) const;
    double opacity() const { return visible ? 1 : 0; }

    // Paints the line at the foot of `row` (in the painter's coordinates); the
    // display scale is the painter's device's.
    void paint(QPainter& painter, const QRectF& row, const Appearance& appearance) const;
};

} // namespace lumaret

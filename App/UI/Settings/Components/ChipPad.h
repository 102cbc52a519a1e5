#pragma once

#include "App/UI/Settings/Theme/ColorValue.h"
#include "Platform/Appearance/Appearance.h"

#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QSizeF>

class QPainter;
class QWidget;

namespace lumaret {

// The little pad the edge and corner chips are drawn on: a 24 x 16 pt rounded
// card with a one-pixel rim inside its outline.
struct ChipPad {
    static constexpr QSizeF size{24, 16};
    static constexpr double radius = 4;

    QRectF rect;
    ColorValue fill;
    ColorValue rim;
    double rimWidth = 1; // one device pixel

    static ChipPad make(const Appearance& appearance, double displayScale);
    // The chip's frame centred in `available`, at its fixed size.
    static QRectF frame(const QRectF& available);
    // One device pixel in points, never more than 1.
    static double px(double displayScale);
    // Makes `chip` a decoration at the chip's fixed size: it takes no clicks
    // and is hidden from accessibility.
    static void makeDecoration(QWidget& chip);
    // The dashed line of an unassigned chip's ghost; dashes and gaps are
    // `dash` points long.
    static QPen ghostPen(const ColorValue& color, double lineWidth, double dash);

    void paint(QPainter& painter) const;
    bool operator==(const ChipPad&) const = default;
};

// A path stroked inside its own outline: the outline inset by half the line.
QPainterPath insideStrokePath(const QRectF& rect, double radius, double lineWidth);

} // namespace lumaret

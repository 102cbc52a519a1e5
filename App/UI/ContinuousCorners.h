#pragma once

#include <QPainterPath>
#include <QRectF>

namespace lumaret {

// A rounded rectangle with continuous corners: each corner eases out of the
// straight side along a curve before its arc, instead of meeting a circular arc
// abruptly, so the curvature has no jump. A corner reaches 1.6 radii along each
// side (less when the rectangle is too small for that).
QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius);

} // namespace lumaret

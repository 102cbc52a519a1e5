#pragma once

#include <QPainter>
#include <QTransform>

#include <cmath>

namespace lumaret {

// Device pixels per point where a widget paints, read from the painter's
// device transform rather than from its device: a widget rendered into an
// image of another pixel ratio reports its screen's ratio as its device's,
// while the transform carries the image's. Call before scaling the painter.
inline double displayScale(const QPainter& painter) {
    const QTransform t = painter.deviceTransform();
    const double scale = std::sqrt(std::abs(t.determinant()));
    return scale > 0 && std::isfinite(scale) ? scale : 1;
}

} // namespace lumaret

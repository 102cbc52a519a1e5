#pragma once

#include "Kit/Drawing/Geometry.h"

#include <QColor>
#include <QImage>
#include <QSizeF>

#include <cmath>

namespace lumaret {

// A transparent image of `logical` points at a device pixel ratio, and its
// pixels probed at points.
inline QImage artImage(QSizeF logical, qreal ratio) {
    QImage image((logical * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// The unpremultiplied colour of the device pixel under a point.
inline QColor colorAt(const QImage& image, double x, double y) {
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(std::floor(x * ratio)),
                            static_cast<int>(std::floor(y * ratio)));
}

inline QColor colorAt(const QImage& image, Point p) {
    return colorAt(image, p.x, p.y);
}

} // namespace lumaret

#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>

#include <cmath>

namespace lumaret::test {

// A transparent image of `logical` points at a device pixel ratio, to paint
// into in points.
inline QImage transparentImage(QSizeF logical, double ratio) {
    QImage image((logical * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// The unpremultiplied colour of the device pixel under a point (in points).
inline QColor colorAt(const QImage& image, double x, double y) {
    const double ratio = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(std::floor(x * ratio)),
                            static_cast<int>(std::floor(y * ratio)));
}

} // namespace lumaret::test

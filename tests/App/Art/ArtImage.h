#pragma once

#include "Kit/Drawing/Geometry.h"
#include "tests/Support/DeviceImage.h"

namespace lumaret {

using test::colorAt;
using test::transparentImage;

// The colour of the device pixel under a point of the art's geometry.
inline QColor colorAt(const QImage& image, Point p) {
    return colorAt(image, p.x, p.y);
}

} // namespace lumaret

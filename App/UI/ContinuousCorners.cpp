#include "App/UI/ContinuousCorners.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lumaret {

namespace {

// How much of each corner is eased rather than circular (0: a plain arc).
constexpr qreal smoothing = 0.6;

// One corner, measured from its straight run along the first side to the second
// side, in a frame where the corner's point is the origin, the first side runs
// along -x and the second along +y.
struct CornerShape {
    qreal p; // reach along each side
    qreal a, b, c, d;
    qreal arcSweep; // degrees
    qreal radius;
};

CornerShape cornerShape(qreal radius, qreal limit) {
    const qreal xi = std::min(smoothing, std::max<qreal>(limit / std::max(radius, 1e-9) - 1, 0));
    CornerShape s{};
    s.radius = radius;
    s.p = (1 + xi) * radius;
    const qreal degrees = std::numbers::pi / 180;
    s.arcSweep = 90 * (1 - xi);
    const qreal arcChord = std::sin(s.arcSweep / 2 * degrees) * radius * std::sqrt(2.0);
    const qreal alpha = (90 - s.arcSweep) / 2 * degrees;
    const qreal p3ToP4 = radius * std::tan(alpha / 2);
    const qreal beta = 45 * xi * degrees;
    s.c = p3ToP4 * std::cos(beta);
    s.d = s.c * std::tan(beta);
    s.b = (s.p - arcChord - s.c - s.d) / 3;
    s.a = 2 * s.b;
    return s;
}

} // namespace

QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius) {
    QPainterPath path;
    const qreal half = std::min(rect.width(), rect.height()) / 2;
    const qreal r = std::clamp<qreal>(radius, 0, half);
    if (r <= 0) {
        path.addRect(rect);
        return path;
    }
    const CornerShape s = cornerShape(r, half);
    // Maps corner-local (u along the first side toward the corner, v along the
    // second side away from it) into the rectangle, for corner i clockwise from
    // the top right.
    const QPointF corners[4] = {rect.topRight(), rect.bottomRight(), rect.bottomLeft(),
                                rect.topLeft()};
    const QPointF along[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const auto map = [&](int i, qreal u, qreal v) {
        const QPointF first = along[i];
        const QPointF second = along[(i + 1) % 4];
        return corners[i] - first * u + second * v;
    };
    const qreal startAngles[4] = {90, 0, 270, 180};
    for (int i = 0; i < 4; ++i) {
        const QPointF start = map(i, s.p, 0);
        if (i == 0)
            path.moveTo(start);
        else
            path.lineTo(start);
        path.cubicTo(map(i, s.p - s.a, 0), map(i, s.p - s.a - s.b, 0),
                     map(i, s.p - s.a - s.b - s.c, s.d));
        // The arc's centre sits one radius in from both sides.
        const QPointF centre = map(i, r, r);
        const qreal startAngle = startAngles[i] - (90 - s.arcSweep) / 2;
        path.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), startAngle, -s.arcSweep);
        path.cubicTo(map(i, 0, s.p - s.a - s.b), map(i, 0, s.p - s.a), map(i, 0, s.p));
    }
    path.closeSubpath();
    return path;
}

} // namespace lumaret

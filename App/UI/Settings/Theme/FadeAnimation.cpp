#include "App/UI/Settings/Theme/FadeAnimation.h"

#include <QPointF>

#include <algorithm>
#include <cmath>

namespace lumaret {

namespace {

// One coordinate of the cubic Bézier from 0 to 1 through a and b, at t.
double bezier(double a, double b, double t) {
    const double u = 1 - t;
    return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
}

double bezierSlope(double a, double b, double t) {
    const double u = 1 - t;
    return 3 * u * u * a + 6 * u * t * (b - a) + 3 * t * t * (1 - b);
}

} // namespace

double TimingCurve::value(double progress) const {
    if (!(progress > 0))
        return 0;
    if (progress >= 1)
        return 1;
    // Find t with x(t) = progress: Newton's steps, with bisection where the
    // slope is too flat for them. x is monotonic for control x in [0, 1].
    double low = 0;
    double high = 1;
    double t = progress;
    for (int i = 0; i < 50; ++i) {
        const double x = bezier(x1, x2, t) - progress;
        if (std::abs(x) < 1e-12)
            break;
        if (x > 0)
            high = t;
        else
            low = t;
        const double slope = bezierSlope(x1, x2, t);
        const double next = t - x / slope;
        t = slope > 1e-9 && next > low && next < high ? next : (low + high) / 2;
    }
    return bezier(y1, y2, t);
}

QEasingCurve TimingCurve::toEasingCurve() const {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

double FadeAnimation::progress(double elapsed) const {
    if (!(duration > 0) || !std::isfinite(duration))
        return 1;
    return curve.value(std::clamp(elapsed / duration, 0.0, 1.0));
}

} // namespace lumaret

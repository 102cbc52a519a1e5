#include "App/UI/Settings/PadViewAnimation.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace lumaret {

namespace {

// One coordinate of the curve at the Bézier parameter s, with end points 0 and 1.
double bezier(double s, double p1, double p2) {
    const double u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

double bezierSlope(double s, double p1, double p2) {
    const double u = 1 - s;
    return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

} // namespace

double PadCurve::value(double t) {
    if (!(t > 0))
        return 0;
    if (t >= 1)
        return 1;
    // Solve x(s) = t: Newton from s = t, falling back to bisection where the
    // slope is too flat; x is monotonic since both control x values lie in 0...1.
    double s = t;
    for (int i = 0; i < 8; ++i) {
        const double error = bezier(s, x1, x2) - t;
        if (std::abs(error) < 1e-7)
            return bezier(s, y1, y2);
        const double slope = bezierSlope(s, x1, x2);
        if (std::abs(slope) < 1e-6)
            break;
        s = std::clamp(s - error / slope, 0.0, 1.0);
    }
    double low = 0;
    double high = 1;
    s = t;
    for (int i = 0; i < 40; ++i) {
        const double x = bezier(s, x1, x2);
        if (std::abs(x - t) < 1e-7)
            break;
        (x < t ? low : high) = s;
        s = (low + high) / 2;
    }
    return bezier(s, y1, y2);
}

PictureClock steadyPictureClock() {
    return [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
}

void PadAnimatedValue::retarget(double target, double seconds, double now) {
    if (target == to_)
        return;
    if (!(seconds > 0)) {
        reset(target);
        return;
    }
    from_ = value(now);
    to_ = target;
    start_ = now;
    duration_ = seconds;
}

void PadAnimatedValue::reset(double value) {
    from_ = value;
    to_ = value;
    duration_ = 0;
}

double PadAnimatedValue::value(double now) const {
    if (duration_ <= 0 || now >= start_ + duration_)
        return to_;
    if (now <= start_)
        return from_;
    return from_ + (to_ - from_) * PadCurve::value((now - start_) / duration_);
}

} // namespace lumaret

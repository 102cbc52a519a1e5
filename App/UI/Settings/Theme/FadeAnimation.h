#pragma once

#include <QEasingCurve>

namespace lumaret {

// A cubic timing curve from (0, 0) to (1, 1) through two control points, as
// the interface's animations are specified.
struct TimingCurve {
    double x1 = 0;
    double y1 = 0;
    double x2 = 1;
    double y2 = 1;

    static constexpr TimingCurve linear() { return {0, 0, 1, 1}; }
    static constexpr TimingCurve easeInOut() { return {0.42, 0, 0.58, 1}; }
    // The interface's own curve: quick to start, long to settle.
    static constexpr TimingCurve pad() { return {0.22, 1, 0.36, 1}; }

    // The curve's value at `progress` (time from 0 to 1, clamped).
    double value(double progress) const;
    // The same curve for Qt's own animations.
    QEasingCurve toEasingCurve() const;

    bool operator==(const TimingCurve&) const = default;
};

// How one fade moves to its target.
struct FadeAnimation {
    double duration = 0.25; // seconds
    TimingCurve curve = TimingCurve::easeInOut();

    // The interface's curve over `seconds`, 0.1 s under reduce motion.
    static constexpr FadeAnimation padCurve(double seconds, bool reduceMotion) {
        return {reduceMotion ? reducedMotionDuration : seconds, TimingCurve::pad()};
    }
    static constexpr double reducedMotionDuration = 0.1;

    // The value `elapsed` seconds into the animation, from 0 to 1.
    double progress(double elapsed) const;

    bool operator==(const FadeAnimation&) const = default;
};

} // namespace lumaret

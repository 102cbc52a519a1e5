#pragma once

#include "App/UI/Settings/Theme/FadeAnimation.h"

#include <functional>

namespace lumaret {

// The one timing curve of the trackpad picture: the interface's own curve,
// quick to start and long to settle.
struct PadCurve {
    // Progress (0...1) at the fraction `t` (0...1) of the duration.
    static double value(double t) { return TimingCurve::pad().value(t); }
};

// How long the picture's changes take, in seconds.
struct PadDurations {
    static constexpr double regionLight = 0.2;
    static constexpr double touchGlowOut = 0.24;
    static constexpr double pause = 0.3;
    // What every animation lasts under reduce motion.
    static constexpr double reducedMotion = 0.1;

    // `seconds`, or the reduced duration under reduce motion; 0 stays 0 (at once).
    static double of(double seconds, bool reduceMotion) {
        return seconds > 0 && reduceMotion ? reducedMotion : seconds;
    }
};

// Seconds on a monotonic clock; tests hand in a manual one.
using PictureClock = std::function<double()>;
PictureClock steadyPictureClock();

// One animated number: it moves along the pad curve from where it stood when
// its target last changed. Retargeting while it moves starts from the value
// shown at that moment.
class PadAnimatedValue {
public:
    PadAnimatedValue() = default;
    explicit PadAnimatedValue(double value) : from_(value), to_(value) {}

    // Moves toward `target` over `seconds` from `now` (at once for 0); a target
    // equal to the current one changes nothing.
    void retarget(double target, double seconds, double now);
    // Jumps to `value`, ending any movement.
    void reset(double value);

    double value(double now) const;
    double target() const { return to_; }
    bool isMoving(double now) const { return now < start_ + duration_ && from_ != to_; }

private:
    double from_ = 0;
    double to_ = 0;
    double start_ = 0;
    double duration_ = 0;
};

} // namespace lumaret

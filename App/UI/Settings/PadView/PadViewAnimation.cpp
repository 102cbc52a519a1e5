/*
 * Holds the picture's animated numbers. retarget records the value shown now as the start and sets
 * the new target. value eases between the two along the pad curve, by the seconds elapsed on the
 * steady clock.
 */
#include "App/UI/Settings/PadView/PadViewAnimation.h"

#include <chrono>

namespace lumaret {

PictureClock steadyPictureClock() {
    return [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
}

void PadAnimatedValue::retarget(double target, double seconds, double now) {
    if (target == to_)
        return;
    // Zero, negative and NaN durations all fail this test, so each of them jumps to the target at
    // once.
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

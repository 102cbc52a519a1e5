/*
 * Holds one fade's state between calls. setTarget either takes a value at once or records the
 * start point for an animation. advance turns elapsed seconds into an opacity along the
 * animation's curve. reset forgets what was shown.
 */
#include "App/UI/Settings/Theme/FadeController.h"

#include <cmath>

namespace lumaret {

bool FadeController::setTarget(double target, const FadeAnimation& animation) {
    // Nothing has been shown yet, so the target is taken at once and no animation starts.
    if (!shown_) {
        target_ = target;
        shown_ = target;
        return false;
    }
    if (target == target_)
        return false;
    target_ = target;
    animation_ = animation;
    // A zero, negative, NaN or infinite duration jumps straight to the target.
    if (!(animation.duration > 0) || !std::isfinite(animation.duration)) {
        shown_ = target;
        animating_ = false;
        return false;
    }
    from_ = *shown_;
    animating_ = true;
    return true;
}

double FadeController::advance(double elapsed) {
    if (!animating_)
        return shown();
    // At or past the end, the target itself is shown and the animation stops.
    if (elapsed >= animation_.duration) {
        shown_ = target_;
        animating_ = false;
    } else {
        shown_ = from_ + (target_ - from_) * animation_.progress(elapsed);
    }
    return *shown_;
}

void FadeController::reset() {
    shown_.reset();
    animating_ = false;
}

} // namespace lumaret

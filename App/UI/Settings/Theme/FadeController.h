#pragma once

#include "App/UI/Settings/Theme/FadeAnimation.h"

#include <optional>

namespace lumaret {

// The state of one fade, without a clock: the opacity shown, the target and
// the running animation. The first target is shown at once; a later change of
// target animates from whatever is shown at that moment, so a fade that is
// reversed halfway turns back from where it is.
class FadeController {
public:
    // Sets the target. Returns true when an animation starts (step it with
    // advance()), false when the opacity was taken at once or nothing changed.
    bool setTarget(double target, const FadeAnimation& animation);

    // Moves a running animation to `elapsed` seconds after it started and
    // returns the opacity shown then.
    double advance(double elapsed);

    // The opacity shown: the target until the first show.
    double shown() const { return shown_.value_or(target_); }
    double target() const { return target_; }
    bool isAnimating() const { return animating_; }
    bool hasShown() const { return shown_.has_value(); }

    // As when the faded view is made anew: the next target shows at once.
    void reset();

private:
    std::optional<double> shown_;
    double target_ = 1;
    double from_ = 1;
    FadeAnimation animation_;
    bool animating_ = false;
};

} // namespace lumaret

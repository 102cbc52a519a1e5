#include "App/UI/Settings/Theme/ScopedFade.h"

#include "Platform/Dispatch/DispatchQueue.h"

#include <algorithm>
#include <cmath>

namespace lumaret {

void ScopedFade::setOpacity(double opacity, const FadeAnimation& animation) {
    const double before = controller_.shown();
    const bool wasShown = controller_.hasShown();
    // A new target drops the frames of the fade it replaces.
    const std::uint64_t generation = ++state_->generation;
    if (!controller_.setTarget(opacity, animation)) {
        if ((!wasShown || controller_.shown() != before) && step_)
            step_(controller_.shown());
        return;
    }
    const int frames =
        std::max(1, static_cast<int>(std::ceil(animation.duration * framesPerSecond)));
    // Every frame is posted now at its time from the start, so frames do not
    // drift and the last one lands exactly at the end.
    const auto queue = DispatchQueue::mainShared();
    for (int i = 1; i <= frames; ++i) {
        const double elapsed = i == frames ? animation.duration : i / framesPerSecond;
        queue->asyncAfter(elapsed,
                          [weak = std::weak_ptr<State>(state_), this, generation, elapsed] {
                              const auto state = weak.lock();
                              if (state && state->generation == generation)
                                  frame(generation, elapsed);
                          });
    }
}

void ScopedFade::frame(std::uint64_t, double elapsed) {
    const double value = controller_.advance(elapsed);
    if (step_)
        step_(value);
}

void ScopedFade::reset() {
    ++state_->generation;
    controller_.reset();
}

} // namespace lumaret

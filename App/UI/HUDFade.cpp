/*
 * Runs a timed fade by posting every frame to the main dispatch queue at once, each delayed by its
 * share of the duration. A shared generation counter ties frames to the start() that posted them.
 * start() and cancel() both bump the counter, so frames left over from an older fade see a
 * mismatch and do nothing. The weak pointer makes frames that run after the HUDFade is destroyed
 * skip the call on `this`.
 */
#include "App/UI/HUDFade.h"

#include "Platform/Dispatch/DispatchQueue.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace lumaret {

void HUDFade::start(double from, double to, double seconds, Step step, std::function<void()> done) {
    const std::uint64_t generation = ++state_->generation;
    step_ = std::move(step);
    done_ = std::move(done);
    running_ = true;
    // NaN, infinite or negative seconds become zero, which jumps straight to `to`. For example,
    // 0.25 s gives ceil(0.25 × 60) = 15 frames.
    const double duration = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    const int frames = std::max(1, static_cast<int>(std::ceil(duration * framesPerSecond)));

    if (duration == 0) {
        frame(generation, to, true);
        return;
    }
    frame(generation, from, false);
    // Every frame is posted now at its time from the start, so the frames do
    // not drift and the last one lands exactly at the end.
    const auto queue = DispatchQueue::mainShared();
    for (int i = 1; i <= frames; ++i) {
        const double progress = static_cast<double>(i) / frames;
        const double value = i == frames ? to : from + (to - from) * progress;
        queue->asyncAfter(duration * progress, [weak = std::weak_ptr<State>(state_), this,
                                                generation, value, last = i == frames] {
            const auto state = weak.lock();
            if (state && state->generation == generation)
                frame(generation, value, last);
        });
    }
}

void HUDFade::frame(std::uint64_t generation, double value, bool last) {
    if (step_)
        step_(value);
    if (!last || state_->generation != generation)
        return;
    running_ = false;
    if (auto done = std::exchange(done_, {}))
        done();
}

void HUDFade::cancel() {
    ++state_->generation;
    running_ = false;
    done_ = {};
}

} // namespace lumaret

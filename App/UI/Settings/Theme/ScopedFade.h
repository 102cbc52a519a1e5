#pragma once

#include "App/UI/Settings/Theme/FadeAnimation.h"
#include "App/UI/Settings/Theme/FadeController.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace lumaret {

// Fades one view's opacity with an animation of its own, stepped on the main
// queue about sixty times a second (a manual clock in tests). The first
// opacity is taken at once; a later change animates from what is shown at
// that moment. The step callback receives every new opacity: painted widgets
// keep it for their painter, composite ones put it on an opacity effect.
// Main thread only.
class ScopedFade {
public:
    static constexpr double framesPerSecond = 60;

    using Step = std::function<void(double)>;

    explicit ScopedFade(Step step = {}) : step_(std::move(step)) {}
    ScopedFade(const ScopedFade&) = delete;
    ScopedFade& operator=(const ScopedFade&) = delete;

    void setOpacity(double opacity, const FadeAnimation& animation);
    double opacity() const { return controller_.shown(); }
    double target() const { return controller_.target(); }
    bool isAnimating() const { return controller_.isAnimating(); }
    // As when the view is made anew: the next opacity shows at once.
    void reset();

private:
    struct State {
        std::uint64_t generation = 0;
    };

    void frame(std::uint64_t generation, double elapsed);

    Step step_;
    FadeController controller_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace lumaret

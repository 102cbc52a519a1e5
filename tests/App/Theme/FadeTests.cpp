/*
 * Checks the fade machinery from the curve up. TimingCurve maps progress to a value, and its Qt
 * easing curve agrees with it; FadeAnimation::padCurve pairs the pad curve with a duration that
 * reduce motion cuts; FadeController keeps the value shown and retargets from it; ScopedFade
 * animates an opacity with frames run on the main dispatch queue, reporting each value to its
 * callback. The ScopedFade tests make a ManualQueue the main queue, so time passes only when the
 * test calls advance, and pendingCount shows whether frames are still scheduled.
 */
#include "App/UI/Settings/Theme/FadeAnimation.h"
#include "App/UI/Settings/Theme/FadeController.h"
#include "App/UI/Settings/Theme/Modifiers.h"
#include "App/UI/Settings/Theme/ScopedFade.h"
#include "Platform/Dispatch/ManualQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lumaret {
namespace {

TEST(TimingCurve, PadCurveRisesQuicklyAndSettlesLate) {
    const TimingCurve pad = TimingCurve::pad();
    EXPECT_DOUBLE_EQ(pad.value(0), 0);
    EXPECT_DOUBLE_EQ(pad.value(1), 1);
    // Pad rises fast: about 40 percent of the way at a tenth of the time and 96 percent at half.
    EXPECT_NEAR(pad.value(0.1), 0.401, 0.002);
    EXPECT_NEAR(pad.value(0.5), 0.961, 0.002);
    // Qt's curve through the same points agrees, for widgets that animate with it.
    const QEasingCurve qt = pad.toEasingCurve();
    // Qt's curve is held to 0.01 of the exact one at five points.
    for (const double t : {0.05, 0.1, 0.3, 0.5, 0.8})
        EXPECT_NEAR(qt.valueForProgress(t), pad.value(t), 0.01) << t;
    EXPECT_NEAR(TimingCurve::linear().value(0.37), 0.37, 1e-9);
    // Progress outside 0 to 1 clamps to the ends.
    EXPECT_DOUBLE_EQ(pad.value(-1), 0);
    EXPECT_DOUBLE_EQ(pad.value(2), 1);
}

TEST(FadeAnimation, ReduceMotionShortensThePadCurveToATenth) {
    EXPECT_DOUBLE_EQ(FadeAnimation::padCurve(0.3, false).duration, 0.3);
    EXPECT_DOUBLE_EQ(FadeAnimation::padCurve(0.3, true).duration, 0.1);
    // A 0.2 s curve also becomes 0.1 s, so reduce motion sets a tenth of a second rather than
    // dividing the duration by a fixed factor.
    EXPECT_DOUBLE_EQ(FadeAnimation::padCurve(0.2, true).duration, 0.1);
    // The curve itself is kept; only the duration changes.
    EXPECT_EQ(FadeAnimation::padCurve(0.3, true).curve, TimingCurve::pad());
}

TEST(FadeController, FirstTargetIsShownAtOnceAndLaterOnesAnimateFromWhatIsShown) {
    FadeController fade;
    const FadeAnimation linear{1.0, TimingCurve::linear()};
    // setTarget returns whether it started an animation; the first target has nothing to animate
    // from.
    EXPECT_FALSE(fade.setTarget(0, linear));
    EXPECT_DOUBLE_EQ(fade.shown(), 0);
    EXPECT_FALSE(fade.isAnimating());

    EXPECT_TRUE(fade.setTarget(1, linear));
    EXPECT_DOUBLE_EQ(fade.advance(0.25), 0.25);
    // Reversed a quarter of the way: back from 0.25, not from 1.
    EXPECT_TRUE(fade.setTarget(0, linear));
    EXPECT_DOUBLE_EQ(fade.shown(), 0.25);
    // The reversal keeps the full 1 s duration: half of it, going from 0.25 toward 0, gives 0.125,
    // and the next second runs past the end and stops at 0.
    EXPECT_DOUBLE_EQ(fade.advance(0.5), 0.125);
    EXPECT_DOUBLE_EQ(fade.advance(1.0), 0);
    EXPECT_FALSE(fade.isAnimating());

    // The same target again starts nothing; a zero duration jumps.
    EXPECT_FALSE(fade.setTarget(0, linear));
    // A zero duration jumps straight to 0.7 and reports no animation.
    EXPECT_FALSE(fade.setTarget(0.7, FadeAnimation{0, TimingCurve::linear()}));
    EXPECT_DOUBLE_EQ(fade.shown(), 0.7);

    // Made anew: the next target shows at once again.
    fade.reset();
    EXPECT_FALSE(fade.setTarget(0.2, linear));
    EXPECT_DOUBLE_EQ(fade.shown(), 0.2);
}

class ScopedFadeTest : public ::testing::Test {
protected:
    // Each test gets a fresh ManualQueue as the main queue, and TearDown clears it so nothing
    // later posts into a queue the fixture is about to drop.
    void SetUp() override { DispatchQueue::setMain(queue); }
    void TearDown() override { DispatchQueue::setMain(nullptr); }

    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    std::vector<double> steps;
    // Declared after steps, so the fade is built after the vector and destroyed before it, and its
    // callback never writes into a destroyed vector.
    ScopedFade fade{[this](double value) {
        steps.push_back(value);
    }};
};

TEST_F(ScopedFadeTest, FirstShowTakesItsOpacityWithoutAnimating) {
    // The first value goes to the callback at once and schedules no frame.
    fade.setOpacity(0, FadeAnimation::padCurve(0.3, false));
    EXPECT_EQ(steps, std::vector<double>{0});
    EXPECT_EQ(queue->pendingCount(), 0u);
    EXPECT_FALSE(fade.isAnimating());
}

TEST_F(ScopedFadeTest, LaterChangeFadesAlongTheCurveOnTheMainQueue) {
    fade.setOpacity(0, FadeAnimation::padCurve(0.3, false));
    fade.setOpacity(1, FadeAnimation::padCurve(0.3, false));
    EXPECT_TRUE(fade.isAnimating());
    EXPECT_DOUBLE_EQ(fade.opacity(), 0);
    // Half of the 0.3 s duration, so the opacity is the curve's value at 0.5, about 0.961.
    queue->advance(0.15);
    EXPECT_NEAR(fade.opacity(), TimingCurve::pad().value(0.5), 1e-9);
    queue->advance(0.15);
    EXPECT_DOUBLE_EQ(fade.opacity(), 1);
    EXPECT_FALSE(fade.isAnimating());
    EXPECT_EQ(steps.back(), 1);
    // Once the fade ends, no frame stays queued.
    EXPECT_EQ(queue->pendingCount(), 0u);
}

TEST_F(ScopedFadeTest, ReduceMotionEndsTheFadeAfterATenthOfASecond) {
    // The first call shows 1 at once; the second fades to 0 over the reduced 0.1 s, which one
    // advance of 0.1 completes.
    fade.setOpacity(1, FadeAnimation::padCurve(0.3, true));
    fade.setOpacity(0, FadeAnimation::padCurve(0.3, true));
    queue->advance(0.1);
    EXPECT_DOUBLE_EQ(fade.opacity(), 0);
    EXPECT_FALSE(fade.isAnimating());
}

TEST_F(ScopedFadeTest, ChangeDuringAFadeStartsFromTheOpacityShownThen) {
    const FadeAnimation linear{0.3, TimingCurve::linear()};
    fade.setOpacity(0, linear);
    fade.setOpacity(1, linear);
    queue->advance(0.1);
    const double shown = fade.opacity();
    // Linear over 0.3 s, so a third of the way after 0.1 s.
    EXPECT_NEAR(shown, 1.0 / 3, 1e-9);
    const std::size_t reversedAt = steps.size();
    fade.setOpacity(0, linear);
    EXPECT_DOUBLE_EQ(fade.opacity(), shown);
    queue->advance(0.15);
    // The reversal runs the full 0.3 s from 1/3 toward 0, so halfway, 0.15 s later, it shows 1/6.
    EXPECT_NEAR(fade.opacity(), shown / 2, 1e-9);
    // The frames of the first fade, still queued, change nothing.
    queue->advance(0.15);
    EXPECT_DOUBLE_EQ(fade.opacity(), 0);
    // From the reversal on, the opacity only falls.
    for (std::size_t i = reversedAt; i < steps.size(); ++i)
        EXPECT_LE(steps[i], i == reversedAt ? shown : steps[i - 1]) << "step " << i;
}

TEST_F(ScopedFadeTest, FramesAfterTheFadeIsGoneDoNothing) {
    // Made without a callback, then destroyed while its frames are still queued; running them
    // afterwards must change nothing, and the queue drains.
    auto owned = std::make_unique<ScopedFade>();
    owned->setOpacity(0, FadeAnimation::padCurve(0.3, false));
    owned->setOpacity(1, FadeAnimation::padCurve(0.3, false));
    owned.reset();
    queue->advance(1);
    EXPECT_EQ(queue->pendingCount(), 0u);
}

// In each of the four appearances, heading ink matches primary ink, hover off is fully
// transparent, and the glass line is the separator.
TEST(Modifiers, InksFillsAndLinesComeFromThePalette) {
    for (const Appearance appearance :
         {Appearance{}, Appearance{.dark = true}, Appearance{.increasedContrast = true},
          Appearance{.dark = true, .increasedContrast = true}}) {
        EXPECT_EQ(panelInk(PanelInk::Level::heading).color().resolve(appearance),
                  panelInk(PanelInk::Level::primary).color().resolve(appearance));
        EXPECT_EQ(panelInk(PanelInk::Level::primary).color().resolve(appearance),
                  Palette::labelPrimary.resolve(appearance));
        EXPECT_EQ(panelInk(PanelInk::Level::secondary).color().resolve(appearance),
                  Palette::labelSecondary.resolve(appearance));
        EXPECT_EQ(HoverFill{true}.color().resolve(appearance),
                  Palette::rowHover.resolve(appearance));
        EXPECT_EQ(HoverFill{false}.color().resolve(appearance).alpha, 0);
        EXPECT_EQ(GlassLine{}.color().resolve(appearance), Palette::separator.resolve(appearance));
    }
}

} // namespace
} // namespace lumaret

/*
 * Holds the panel's navigation state and drives page slides on a critically damped spring. go sets
 * the new page and the slide's starting state in one step, then queues startSpring. startSpring
 * schedules one springFrame per 1/60 s up to the settle time. Each frame sets progress and emits
 * slideChanged; the last frame sets progress to 1 and drops the leaving page. Deferred work
 * captures a weak pointer to self_ and the slide id, so it does nothing once the object is
 * destroyed or a newer go has run.
 */
#include "App/UI/Panel/PanelView/PanelNav.h"

#include "Platform/Appearance/AppearanceSource.h"
#include "Platform/Dispatch/DispatchQueue.h"

#include <chrono>
#include <cmath>
#include <numbers>

namespace lumaret {

namespace {

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double omega() {
    // The angular frequency from the response: 2π / 0.24 ≈ 26.2 rad/s.
    return 2 * std::numbers::pi / PanelNav::springResponse;
}

} // namespace

PanelNav::PanelNav(QObject* parent)
    : QObject(parent), reducesMotion([] { return AppearanceSource::now().reduceMotion; }),
      clock(steadySeconds), self_(std::make_shared<PanelNav*>(this)) {}

PanelNav::~PanelNav() {
    *self_ = nullptr;
}

void PanelNav::setPage(PanelPage page) {
    page_ = page;
    emit pageChanged();
}

void PanelNav::setApp(std::optional<std::string> app) {
    app_ = std::move(app);
    emit appChanged();
}

void PanelNav::setOpen(bool open) {
    isOpen_ = open;
    emit openChanged();
}

void PanelNav::setHover(std::optional<PadRegion> hover) {
    hover_ = hover;
    emit hoverChanged();
}

void PanelNav::setContentHeight(double height) {
    contentHeight_ = height;
    emit contentHeightChanged();
}

void PanelNav::setMaxHeight(double height) {
    maxHeight_ = height;
    emit maxHeightChanged();
}

double PanelNav::springValue(double elapsed) {
    // Written as a negated comparison, so NaN gives 0 as well as zero and negative times.
    if (!(elapsed > 0))
        return 0;
    const double x = omega() * elapsed;
    // The critically damped step response. At 0.1 s, x ≈ 2.62, which gives about 0.74.
    return 1 - (1 + x) * std::exp(-x);
}

double PanelNav::settleSeconds() {
    // Computed on the first call and kept in a function-local static. The loop stops near x ≈
    // 9.24, about 0.35 s, which makes 22 frames at 60 fps.
    static const double seconds = [] {
        // (1 + x) e^-x falls monotonically; find where it drops under the threshold.
        double x = 0;
        while ((1 + x) * std::exp(-x) >= settleThreshold)
            x += 0.01;
        return x / omega();
    }();
    return seconds;
}

void PanelNav::go(PanelPage target) {
    if (target == page_)
        return;
    // Asked on each call; with no callback set, motion is not reduced.
    const bool reduce = reducesMotion ? reducesMotion() : false;
    const PanelPage old = page_;
    // Taking a fresh id here makes any steps still queued for the previous slide stale.
    const long id = ++slideID_;

    // The new stack takes its starting position in one step; nothing animates to it.
    hover_ = std::nullopt;
    forward_ = target != PanelPage::main;
    // With reduced motion there is no leaving page and progress starts at 1, so the target shows
    // at once and no spring is queued.
    leaving_ = reduce ? std::nullopt : std::optional(old);
    progress_ = reduce ? 1 : 0;
    page_ = target;
    emit hoverChanged();
    emit slideChanged();
    emit pageChanged();
    if (reduce)
        return;

    // Falls back to the steady clock if clock has been cleared.
    navigatedAt_ = clock ? clock() : steadySeconds();
    // Queued, so the starting position is laid out before the spring moves it.
    DispatchQueue::main().async([weak = std::weak_ptr<PanelNav*>(self_), id] {
        const auto self = weak.lock();
        if (self && *self)
            (*self)->startSpring(id);
    });
}

void PanelNav::startSpring(long id) {
    // A newer navigation has started, so this slide's spring never begins.
    if (id != slideID_)
        return;
    const double settle = settleSeconds();
    const int frames = static_cast<int>(std::ceil(settle * framesPerSecond));
    const auto queue = DispatchQueue::mainShared();
    for (int i = 1; i <= frames; ++i) {
        const bool last = i == frames;
        // Intermediate frames sit on the 1/60 s grid, while the last lands exactly on the settle
        // time.
        const double elapsed = last ? settle : i / framesPerSecond;
        // Every frame is scheduled up front, each delay measured from when startSpring runs.
        queue->asyncAfter(elapsed, [weak = std::weak_ptr<PanelNav*>(self_), id, elapsed, last] {
            const auto self = weak.lock();
            if (self && *self)
                (*self)->springFrame(id, elapsed, last);
        });
    }
}

void PanelNav::springFrame(long id, double elapsed, bool last) {
    if (id != slideID_)
        return;
    // The last frame forces exactly 1, since springValue only approaches it.
    progress_ = last ? 1 : springValue(elapsed);
    if (last)
        leaving_ = std::nullopt; // the slide is over: the old page leaves the stack
    emit slideChanged();
}

} // namespace lumaret

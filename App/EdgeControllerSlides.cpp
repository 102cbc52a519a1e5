/*
 * Starts and runs slides on the main thread. `beginSlide` checks that the action can run, refusing
 * with an inert slide and a notice when it cannot, and otherwise builds the stepper variant from
 * the current level. `move` feeds each delta to the live `slide_` and turns the stepper's output
 * into media keys, chords, DDC writes or scroll pixels. Two slides can begin pending: brightness
 * over DDC waits for `ddcRead`, which `ddcReadFinished` resolves, and keyboard retries its start
 * level on each move. A pending or inert slide ignores moves.
 */
#include "App/EdgeController.h"

#include "App/Haptics.h"
#include "Kit/Gesture/SlideScale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace lumaret {

namespace {

// Merges the lambdas into one visitor for `std::visit`; the deduction guide below lets the braces
// deduce the lambda types.
template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

// Ends the pointer hold, re-checks the abilities so that the blocked edges can reflect the
// failure, and shows the notice; the inert slide then ignores the rest of the gesture.
EdgeController::Slide EdgeController::refuse(Notice notice) {
    services_.endHold();
    refreshAbilities();
    showNotice(notice);
    return InertSlide{};
}

std::optional<EdgeController::Slide> EdgeController::beginSlide(SlideAction action) {
    const double speed = settings_.slideSpeed;
    std::optional<Slide> result;
    bool tick = true;
    switch (action) {
    case SlideAction::none:
        return std::nullopt;
    case SlideAction::volume:
        // The device check comes before trust, so a missing volume control shows its own notice
        // even without Accessibility.
        if (!services_.volumeCanSet())
            return refuse(Notice::noVolumeControl);
        if (!services_.trusted())
            return refuse(Notice::needsAccessibility);
        result = VolumeSlide{KeyLevelStepper(clampLevel(services_.volumeLevel()), speed),
                             services_.outputDevice()};
        break;
    case SlideAction::brightness:
        result = beginBrightness();
        // Only a slide that can move at once ticks; a pending slide, or an inert one from a
        // refusal, does not.
        tick = result && (std::holds_alternative<BrightnessKeysSlide>(*result) ||
                          std::holds_alternative<BrightnessDDCSlide>(*result));
        break;
    case SlideAction::tracks:
        if (!services_.trusted())
            return refuse(Notice::needsAccessibility);
        result = TracksSlide{};
        break;
    case SlideAction::keyboard: {
        if (!services_.keyboardAvailable())
            return refuse(Notice::noKeyboardBacklight);
        if (!services_.trusted())
            return refuse(Notice::needsAccessibility);
        const auto start = services_.keyboardStart();
        if (start) {
            result = KeyboardSlide{KeyLevelStepper(clampLevel(*start), speed)};
        } else {
            // With no start level yet, each move retries the read.
            result = KeyboardPendingSlide{};
            tick = false;
        }
        break;
    }
    case SlideAction::scrub:
    case SlideAction::zoom:
    case SlideAction::tabs:
        if (!services_.trusted())
            return refuse(Notice::needsAccessibility);
        // The action's own step is used, or 1.0 when `KeyStepper::step` has none.
        result = KeysSlide{KeyStepper(KeyStepper::step(action).value_or(1.0)), action, frontmost_};
        break;
    case SlideAction::scroll:
        if (!services_.trusted())
            return refuse(Notice::needsAccessibility);
        result = ScrollSlide{ScrollStepper(speed)};
        break;
    }
    if (tick)
        Haptics::tick(Haptics::Fallback::alignment);
    return result;
}

std::optional<EdgeController::Slide> EdgeController::beginBrightness() {
    // The refusal is computed first so that both failure paths below show the same notice.
    const Notice refusal = BrightnessTarget::refusal(services_.brightnessCandidates());
    const auto choice = BrightnessTarget::choice(services_.brightnessCandidates());
    if (!choice)
        return refuse(refusal);
    if (choice->route == BrightnessRoute::displayServices) {
        // This route presses brightness keys and checks trust; the DDC route below writes levels
        // directly and does not check it.
        if (!services_.trusted())
            return refuse(Notice::needsAccessibility);
        const auto start = services_.brightnessStart(*choice);
        if (!start)
            return refuse(refusal);
        return BrightnessKeysSlide{KeyLevelStepper(clampLevel(*start), settings_.slideSpeed)};
    }
    // A known start level skips the read.
    if (const auto start = services_.brightnessStart(*choice))
        return BrightnessDDCSlide{LevelStepper(clampLevel(*start), settings_.slideSpeed), *choice};

    // The read answers at once when the display has no port; that answer
    // refuses the slide before it ever waits.
    struct Read {
        // Set once `ddcRead` has returned; a callback that runs while it is still false is a
        // synchronous answer.
        bool waiting = false;
        bool answered = false;
        std::optional<double> level;
    };
    // Shared with the callback, so the flags outlive this call when the answer comes later.
    const auto read = std::make_shared<Read>();
    const auto self = self_;
    const BrightnessTarget::Choice target = *choice;
    services_.ddcRead(target.id, [self, target, read](std::optional<double> level) {
        if (!read->waiting) {
            read->answered = true;
            read->level = level;
            return;
        }
        if (*self)
            (*self)->ddcReadFinished(target, level);
    });
    // Any answer from now on goes to `ddcReadFinished` instead of into `read`.
    read->waiting = true;
    if (read->answered) {
        if (read->level)
            return BrightnessDDCSlide{LevelStepper(clampLevel(*read->level), settings_.slideSpeed),
                                      target};
        return refuse(Notice::displayRefusesBrightness);
    }
    // Moves do nothing until `ddcReadFinished` swaps in a DDC slide.
    return BrightnessPendingSlide{target};
}

void EdgeController::ddcReadFinished(const BrightnessTarget::Choice& choice,
                                     std::optional<double> level) {
    if (!slide_)
        return;
    const auto* pending = std::get_if<BrightnessPendingSlide>(&*slide_);
    // A late answer is ignored once the slide has ended, been replaced, or targets a different
    // display.
    if (pending == nullptr || !(pending->target == choice))
        return;
    if (!level) {
        // Does what `refuse` does, but replaces `slide_` in place.
        slide_ = InertSlide{};
        services_.endHold();
        refreshAbilities();
        showNotice(Notice::displayRefusesBrightness);
        return;
    }
    slide_ = BrightnessDDCSlide{LevelStepper(clampLevel(*level), settings_.slideSpeed), choice};
    Haptics::tick(Haptics::Fallback::alignment);
}

namespace {

void pressKeys(const EdgeController::Services& services, int keys, MediaKey up, MediaKey down,
               bool fine) {
    // The sign picks the key and the magnitude the count: keys = -3 presses `down` three times,
    // and 0 presses nothing.
    const MediaKey key = keys > 0 ? up : down;
    for (int i = 0; i < std::abs(keys); ++i)
        services.pressMediaKey(key, fine);
}

} // namespace

void EdgeController::move(double delta, bool fine, std::uint32_t moves,
                          std::span<const double> parts) {
    if (!slide_)
        return;
    // A frame's move is held to keyLimit presses, so that a jump of the
    // finger presses no more; moves folded while the main thread lagged keep
    // theirs, so that a busy moment loses none of a steady slide's presses.
    const std::uint32_t carried = std::clamp<std::uint32_t>(moves, 1, maxFoldedMoves);
    const int limit = keyLimit * static_cast<int>(carried);
    std::visit(
        Overloaded{
            [&](VolumeSlide& slide) {
                // After an output switch the stepper restarts from the new device's level, so that
                // key counts follow the device actually being changed.
                if (services_.outputDevice() != slide.device) {
                    slide.device = services_.outputDevice();
                    slide.stepper =
                        KeyLevelStepper(clampLevel(services_.volumeLevel()), settings_.slideSpeed);
                }
                const auto step = slide.stepper.move(delta, fine, limit);
                if (!step)
                    return;
                pressKeys(services_, step->keys, MediaKey::soundUp, MediaKey::soundDown, fine);
                if (step->tick)
                    Haptics::tick(Haptics::Fallback::levelChange);
            },
            [&](BrightnessKeysSlide& slide) {
                const auto step = slide.stepper.move(delta, fine, limit);
                if (!step)
                    return;
                pressKeys(services_, step->keys, MediaKey::brightnessUp, MediaKey::brightnessDown,
                          fine);
                if (step->tick)
                    Haptics::tick(Haptics::Fallback::levelChange);
            },
            [&](KeyboardSlide& slide) {
                const auto step = slide.stepper.move(delta, fine, limit);
                if (!step)
                    return;
                pressKeys(services_, step->keys, MediaKey::illuminationUp,
                          MediaKey::illuminationDown, fine);
                if (step->tick)
                    Haptics::tick(Haptics::Fallback::levelChange);
                // Records the clamped level after each step.
                services_.keyboardLastKnown(clampLevel(step->level));
            },
            [&](KeyboardPendingSlide&) {
                const auto start = services_.keyboardStart();
                if (!start)
                    return;
                // Replaces the case we are visiting: nothing of it is used after this.
                slide_ = KeyboardSlide{KeyLevelStepper(clampLevel(*start), settings_.slideSpeed)};
                Haptics::tick(Haptics::Fallback::alignment);
                // Re-enters so that the delta that found the level is applied rather than lost;
                // the new slide is a `KeyboardSlide`, so this recurses only once.
                move(delta, fine, moves, parts);
            },
            [&](BrightnessDDCSlide& slide) {
                // The DDC stepper takes neither `fine` nor the key limit; it yields a level that
                // is written directly.
                const auto step = slide.stepper.move(delta);
                if (!step)
                    return;
                services_.ddcSet(clampLevel(step->level), slide.target.id);
                // The display is written the clamped level, while the heads-up display is given
                // `step->level` as returned.
                services_.showDisplayLevel(step->level, slide.target.id);
                if (step->tick)
                    Haptics::tick(Haptics::Fallback::levelChange);
            },
            [&](TracksSlide& slide) {
                // The stepper drops a skip's excess, which depends on each
                // move's size: folded moves step one by one, as they came.
                bool skipped = false;
                const auto step = [&](double part) {
                    const auto skip = slide.stepper.move(part);
                    if (!skip)
                        return;
                    services_.pressMediaKey(*skip == TrackStepper::Skip::next ? MediaKey::next
                                                                              : MediaKey::previous,
                                            false);
                    skipped = true;
                };
                // Parts are deltas as recognised, before scaling, so they take the same factor
                // that `delta` already carries.
                const double factor = SlideScale::factor(fine);
                // Every move counts, not only the first maxFoldedMoves: a
                // slide held while the main thread stalls for minutes folds
                // more moves than the hand-off keeps deltas for.
                const std::uint32_t all = std::max<std::uint32_t>(moves, 1);
                // For example, delta 3.0, moves 4, parts {0.5, 1.0} and factor 1: the stepper gets
                // 0.5, then 1.0, and the remaining 1.5 goes as two steps of 0.75.
                const std::size_t known = std::min<std::size_t>(parts.size(), all);
                double rest = delta;
                for (const double part : parts.first(known)) {
                    step(part * factor);
                    rest -= part * factor;
                }
                const std::size_t unknown = all - known;
                // When every move has a part, `unknown` is 0 and no division happens.
                for (std::size_t i = 0; i < unknown; ++i)
                    step(rest / static_cast<double>(unknown));
                if (skipped)
                    Haptics::tick(Haptics::Fallback::levelChange);
            },
            [&](KeysSlide& slide) {
                // Gives a signed press count, held to `limit`.
                const int n = slide.stepper.move(delta, limit);
                if (n == 0)
                    return;
                const auto chord = KeyChord::forStep(slide.action, n > 0, slide.app);
                // With no chord for this action and app, nothing is pressed and there is no tick.
                if (!chord)
                    return;
                for (int i = 0; i < std::abs(n); ++i)
                    services_.pressChord(*chord);
                Haptics::tick(Haptics::Fallback::levelChange);
            },
            [&](ScrollSlide& slide) {
                // The stepper can return 0 pixels for a move; only a nonzero result is scrolled.
                const std::int64_t pixels = slide.stepper.move(delta);
                if (pixels != 0)
                    services_.scroll(pixels);
            },
            [](BrightnessPendingSlide&) {},
            [](InertSlide&) {},
        },
        *slide_);
}

} // namespace lumaret

/*
 * Plays scripted touch frames through EdgeController and checks how moves are handed from the
 * thread that takes frames to the main thread that carries them out: moves that wait are merged
 * into one, or for track skips counted move by move, and in either case no press is lost. Further
 * tests cover the option modifier, the master switch, the watchdog for a pad that stops reporting,
 * pointer holds and repins, anchors across two pads, and rules for the frontmost application.
 * Expected counts are taken from the same frames run through TrackpadEngines and a
 * KeyLevelStepper, or from a run drained after every frame, rather than from fixed numbers.
 */
#include "tests/App/EdgeController/ControllerFixture.h"

namespace lumaret {
namespace {

using testing_support::FrameScript;

TEST_F(ControllerTest, MovesArrivingBeforeTheMainThreadRunsAreHandledInOneMergedMove) {
    launch(withRight(SlideAction::scroll));
    FrameScript script = slideUpRight(0.7, 20);
    // Nothing is drained until the end, so every move of the slide arrives at once: one scroll,
    // positive for a slide up, and the slide is already over by then.
    play(script, /*drainEach=*/false);
    // One batch: the moves of the whole slide folded into one scroll.
    ASSERT_EQ(system.scrolls.size(), 1u);
    EXPECT_GT(system.scrolls[0], 0);
    EXPECT_FALSE(controller->slide().has_value());
}

TEST_F(ControllerTest, AVolumeSlideWhoseMovesWaitForTheMainThreadLosesNoPresses) {
    launch();
    FrameScript script = slideUpRight(0.8, 12);
    play(script);
    const int handledAtOnce = system.count(MediaKey::soundUp);
    // More presses than keyLimit allows in one move: if the merged move were capped at keyLimit,
    // the second run would fall short.
    ASSERT_GT(handledAtOnce, EdgeController::keyLimit);

    launch();
    system.mediaKeys.clear();
    restartScript();
    FrameScript late;
    // The same slide in a restarted script starting at 5 s, with its moves left queued until the
    // end.
    late.at(5).down(1, 0.98, 0.3).moveTo(1, 0.98, 0.8, 12).lift(1);
    play(late, /*drainEach=*/false);
    EXPECT_EQ(system.count(MediaKey::soundUp), handledAtOnce);
}

TEST_F(ControllerTest, TrackSkipsOfMovesThatWaitForTheMainThreadAreTakenMoveByMove) {
    launch(withRight(SlideAction::tracks));
    FrameScript script = slideUpRight(0.8, 12);
    play(script);
    const int handledAtOnce = system.count(MediaKey::next);
    ASSERT_GT(handledAtOnce, 1);

    launch(withRight(SlideAction::tracks));
    system.mediaKeys.clear();
    restartScript();
    FrameScript late;
    late.at(5).down(1, 0.98, 0.3).moveTo(1, 0.98, 0.8, 12).lift(1);
    play(late, /*drainEach=*/false);
    // Queued moves must give the same number of next skips as moves handled one at a time.
    EXPECT_EQ(system.count(MediaKey::next), handledAtOnce);

    // A move that carries others without their own deltas counts as that
    // many equal moves: up to one skip each.
    restartScript();
    FrameScript held;
    held.at(10).down(1, 0.98, 0.3).moveTo(1, 0.98, 0.35, 3);
    play(held);
    ASSERT_TRUE(controller->slide());
    controller->move(0.15, false); // whatever travel the frames left, it is spent
    system.mediaKeys.clear();
    // A -0.45 move carrying a count of 3 is taken as three moves of -0.15 each, one skip each:
    // three previous. The same delta as a single move then gives only one more.
    controller->move(-0.45, false, 3);
    EXPECT_EQ(system.count(MediaKey::previous), 3);
    controller->move(-0.45, false, 1);
    EXPECT_EQ(system.count(MediaKey::previous), 4);
}

// A slide held while the main thread stalls for minutes: more moves than the
// hand-off keeps deltas for, back and forth, then a steady slide whose moves
// have none. Those count as equal shares of the rest, never as nothing.
TEST_F(ControllerTest, TrackSkipsPastTheKeptDeltasOfAStalledBatchAreTaken) {
    FrameScript held;
    held.down(1, 0.98, 0.3);
    // The loop adds pairs of sweeps of 10000 moves each way while all their moves still fit within
    // partsCapacity; the final 30000-move slide up then falls past the kept deltas.
    const int sweep = 10000;
    for (std::size_t moves = 2 * sweep; moves <= EdgeController::partsCapacity; moves += 2 * sweep)
        held.moveTo(1, 0.98, 0.9, sweep).moveTo(1, 0.98, 0.1, sweep);
    held.moveTo(1, 0.98, 0.9, 30000).lift(1);

    // Plays the same script either drained after every frame or left queued until the lift,
    // returning the next and previous counts.
    const auto skips = [&](bool drainEach) {
        launch(withRight(SlideAction::tracks));
        system.mediaKeys.clear();
        restartScript();
        play(held, drainEach);
        return std::pair{system.count(MediaKey::next), system.count(MediaKey::previous)};
    };
    const auto [next, previous] = skips(true);
    ASSERT_GT(next, 15);
    const auto [stalledNext, stalledPrevious] = skips(false);
    EXPECT_NEAR(stalledNext, next, 1);
    EXPECT_NEAR(stalledPrevious, previous, 1);
    // The net skips, next minus previous, agree within one as well.
    EXPECT_NEAR(stalledNext - stalledPrevious, next - previous, 1);
}

TEST_F(ControllerTest, SlideUpTheRightEdgePressesSoundUpAsTheStepperSays) {
    launch();
    // The oracle: the same frames through the same recognizers, each move fed
    // to a stepper of the same start.
    TrackpadEngines engines;
    // The same pads and default settings as the controller, so the recognizers give the same
    // slideMoved deltas that the controller receives.
    engines.configure(PadSpec::supported(system.pads, true), LumaretSettings(), std::nullopt, {});
    // Each slideMoved delta goes to this stepper with the same 4 as the controller's moves, and
    // the keys of each step are summed.
    KeyLevelStepper stepper(0.5, LumaretSettings().slideSpeed);
    int expected = 0;
    FrameScript script = slideUpRight(0.8, 25);
    for (const TouchFrame& frame : script.frames())
        for (const GestureEvent& event : engines.process(frame))
            if (event.kind == GestureEvent::Kind::slideMoved)
                if (const auto step = stepper.move(event.delta, false, 4))
                    expected += step->keys;

    play(script);
    ASSERT_GT(expected, 0);
    EXPECT_EQ(system.count(MediaKey::soundUp), expected);
    EXPECT_EQ(system.count(MediaKey::soundDown), 0);
    // The start tick with the alignment fallback comes first.
    ASSERT_FALSE(fallbacks.empty());
    EXPECT_EQ(fallbacks.front(), Haptics::Fallback::alignment);
    // The first actuation recorded, for the start tick, is 4.
    EXPECT_EQ(actuations.front(), 4);
}

TEST_F(ControllerTest, OptionHeldQuartersTheDeltaAndMakesTheStepsFine) {
    launch(withRight(SlideAction::scroll));
    FrameScript plain = slideUpRight(0.7, 10);
    play(plain, false);
    // The unmodified slide, merged into one scroll, is the baseline for the fine run.
    const std::int64_t normal = system.scrolls.at(0);

    system.scrolls.clear();
    // With alternateMask in the flags the same slide scrolls about a quarter as far, within one
    // unit for rounding.
    system.flags = EdgeController::alternateMask;
    restartScript();
    FrameScript fine;
    fine.at(5).down(1, 0.98, 0.3).moveTo(1, 0.98, 0.7, 10).lift(1);
    play(fine, false);
    ASSERT_EQ(system.scrolls.size(), 1u);
    EXPECT_NEAR(static_cast<double>(system.scrolls[0]), normal / 4.0, 1.0);

    // A volume slide with the modifier still held: every key posted is marked fine.
    launch();
    system.mediaKeys.clear();
    restartScript();
    FrameScript volume;
    volume.at(10).down(1, 0.98, 0.3).moveTo(1, 0.98, 0.9, 30).lift(1);
    play(volume);
    ASSERT_FALSE(system.mediaKeys.empty());
    for (const auto& [key, isFine] : system.mediaKeys)
        EXPECT_TRUE(isFine);
}

TEST_F(ControllerTest, MasterSwitchOffIgnoresFramesAndEndsTheSlideInProgress) {
    launch();
    FrameScript script;
    script.down(1, 0.98, 0.3).moveTo(1, 0.98, 0.5, 10);
    play(script);
    ASSERT_TRUE(controller->slide().has_value());
    EXPECT_EQ(system.holds.size(), 1u);

    LumaretSettings off;
    off.enabled = false;
    // Turning the master switch off ends the slide in progress and ends its hold.
    controller->apply(off);
    queue->runUntilIdle();
    EXPECT_FALSE(controller->slide().has_value());
    EXPECT_GE(system.holdEnds, 1);

    system.mediaKeys.clear();
    // The rest of the first touch, then a new touch up the same edge: both are ignored, with no
    // keys and no notice.
    script.moveTo(1, 0.98, 0.9, 10).lift(1).wait(0.5);
    script.down(2, 0.98, 0.3).moveTo(2, 0.98, 0.9, 10).lift(2);
    play(script);
    EXPECT_TRUE(system.mediaKeys.empty());
    EXPECT_TRUE(system.notices.empty());
}

TEST_F(ControllerTest, WatchdogEndsASlideWhosePadStopsReporting) {
    launch();
    FrameScript script;
    script.down(1, 0.98, 0.3).moveTo(1, 0.98, 0.5, 10);
    play(script);
    ASSERT_TRUE(controller->slide().has_value());
    ASSERT_TRUE(controller->watchdogRunning());
    const int endsBefore = system.holdEnds;

    // The clock and the queue move together: 0.25 s without frames keeps the slide, 0.40 s in all
    // ends it.
    system.now += 0.25;
    queue->advance(0.25);
    EXPECT_TRUE(controller->slide().has_value()) << "0.25 s without frames is not yet lost";

    system.now += 0.15;
    queue->advance(0.15);
    EXPECT_FALSE(controller->slide().has_value());
    EXPECT_FALSE(controller->watchdogRunning());
    EXPECT_GT(system.holdEnds, endsBefore);
    // Stopped: nothing left queued to wake the loop.
    queue->advance(1.0);
    EXPECT_EQ(queue->pendingCount(), 0u);
}

TEST_F(ControllerTest, HoldAnchorsWhereTheFingerLandedAndRepinsAfterEveryFrame) {
    launch();
    FrameScript script;
    script.down(1, 0.98, 0.3);
    play(script);
    // The pointer moves after the touch-down, yet the hold and every repin stay at (500, 300),
    // where the pointer was when the finger landed.
    system.pointer = PointerPoint{520, 310};
    script.moveTo(1, 0.98, 0.6, 10);
    play(script);
    ASSERT_EQ(system.holds.size(), 1u);
    EXPECT_EQ(system.holds[0], (PointerPoint{500, 300}));
    // Every frame after the hold began asked for the pointer to be pinned.
    ASSERT_FALSE(system.repins.empty());
    for (const PointerPoint& repin : system.repins)
        EXPECT_EQ(repin, (PointerPoint{500, 300}));
    script.lift(1);
    play(script);
    // Lifting the finger clears the anchor.
    EXPECT_FALSE(system.anchor.has_value());
}

TEST_F(ControllerTest, NoHoldWithoutTheSettingOrWithoutAnEventTap) {
    LumaretSettings settings;
    // With holdPointer off no hold is made; with the setting on but no event tap there is neither
    // a hold nor a repin.
    settings.holdPointer = false;
    launch(settings);
    FrameScript script = slideUpRight();
    play(script);
    EXPECT_TRUE(system.holds.empty());

    launch();
    // Set after launch, so only the missing tap stops the hold.
    system.tapInstalled = false;
    restartScript();
    FrameScript again;
    again.at(3).down(1, 0.98, 0.3).moveTo(1, 0.98, 0.7, 20).lift(1);
    play(again);
    EXPECT_TRUE(system.holds.empty());
    EXPECT_TRUE(system.repins.empty());
}

TEST_F(ControllerTest, ASlideWhoseZoneTouchWasDroppedDoesNotReuseAnOlderAnchor) {
    system.pads = {{1, true, 157.8, 97.8, 105}, {2, false, 157.0, 112.0, 128}};
    launch();
    // Pad 2: a touch in the right band at (100, 100), then lifted.
    FrameScript pad2(2);
    system.pointer = PointerPoint{100, 100};
    pad2.down(1, 0.98, 0.3).hold(2).lift(1);
    // Pad 2's frames go straight to process and are drained once, leaving an anchor at (100, 100)
    // from this touch.
    for (const TouchFrame& frame : pad2.frames())
        controller->process(frame);
    queue->runUntilIdle();

    // Pad 1 owns a slide while pad 2's new touch lands: its zone touch is dropped.
    system.pointer = PointerPoint{700, 700};
    FrameScript pad1(1);
    // Pad 1 slides on its left band, x 0.02, and keeps the slide while pad 2's next touch lands.
    pad1.at(1).down(1, 0.02, 0.3).moveTo(1, 0.02, 0.6, 10);
    for (const TouchFrame& frame : pad1.frames())
        controller->process(frame);
    FrameScript pad2b(2);
    // Pad 2 touches down while pad 1 owns the slide, so this zone touch is dropped and gets no
    // anchor of its own.
    pad2b.at(1.2).down(5, 0.98, 0.3).hold(2);
    for (const TouchFrame& frame : pad2b.frames())
        controller->process(frame);
    FrameScript pad1End(1);
    // A break-touch ends pad 1's slide.
    pad1End.at(1.3).raw({Touch{1, 0.02, 0.6, 0, 0, 1.0, Touch::Phase::breakTouch}});
    controller->process(pad1End.frames()[0]);
    queue->runUntilIdle();
    // Cleared so only the hold of pad 2's coming slide is checked.
    system.holds.clear();

    // Pad 2's finger now slides: the hold starts where the pointer is.
    pad2b.moveTo(5, 0.98, 0.7, 10);
    // From index 3: the frames of pad2b not yet fed, which are the new moves.
    for (std::size_t i = 3; i < pad2b.frames().size(); ++i)
        controller->process(pad2b.frames()[i]);
    queue->runUntilIdle();
    ASSERT_EQ(system.holds.size(), 1u);
    // The hold starts where the pointer is now, (700, 700), and not at (100, 100), the anchor of
    // pad 2's earlier touch.
    EXPECT_EQ(system.holds[0], (PointerPoint{700, 700}));
}

TEST_F(ControllerTest, ARuleForTheFrontmostApplicationChangesWhatAnEdgeDoes) {
    LumaretSettings settings;
    AppRule rule;
    rule.bundleID = "org.example.Player";
    rule.name = "Player";
    rule.enabled = true;
    rule.edges = {{Edge::right, SlideAction::scroll}};
    settings.setRule(rule);
    launch(settings);

    // The id differs from the rule's bundle id only in case, and the rule still applies: the right
    // edge scrolls instead of changing the volume.
    controller->frontmostChanged(std::string("org.example.player"));
    FrameScript script = slideUpRight();
    play(script);
    EXPECT_FALSE(system.scrolls.empty());
    EXPECT_TRUE(system.mediaKeys.empty());

    // For another application the default right edge, volume, applies again.
    controller->frontmostChanged(std::string("org.example.Other"));
    system.scrolls.clear();
    FrameScript again;
    again.at(3).down(1, 0.98, 0.3).moveTo(1, 0.98, 0.7, 20).lift(1);
    restartScript();
    play(again);
    EXPECT_TRUE(system.scrolls.empty());
    EXPECT_GT(system.count(MediaKey::soundUp), 0);
}

TEST_F(ControllerTest, FrontmostChangeBetweenApplicationsWithoutRulesChangesNothing) {
    launch();
    const int lookups = system.candidateLookups;
    // If either change of frontmost application refreshed the abilities, the candidate lookups
    // would rise and accessibility would read false.
    system.trusted = false; // a refresh would notice this
    controller->frontmostChanged(std::string("a.b.c"));
    controller->frontmostChanged(std::string("d.e.f"));
    EXPECT_EQ(system.candidateLookups, lookups);
    EXPECT_TRUE(controller->abilities().accessibility);
}

} // namespace
} // namespace lumaret

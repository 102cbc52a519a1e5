/*
 * Drives a fresh EdgeController through scripted slides and checks what each slide action does:
 * refused slides, volume, display brightness over DDC or by keys, keyboard light, track skips,
 * scrolling and key chords. Each test sets fields of the fixture's ScriptedSystem, launches with
 * one action on the right edge, plays a FrameScript or calls move directly, then reads back what
 * the system recorded: keys, chords, level writes, notices, holds and haptic fallbacks. Pending
 * slides are moved on by hand, either by answering the stored pendingRead callback or by making
 * the level readable before the next move, so each test can check that the slide changes kind only
 * at that moment.
 */
#include "tests/App/EdgeController/ControllerFixture.h"

namespace lumaret {
namespace {

using testing_support::FrameScript;

// An external display reached over DDC with the pointer on it; the DDC tests expect brightness
// slides on it to write levels to this id instead of pressing keys.
DisplayCandidate ddcDisplay(std::uint32_t id) {
    DisplayCandidate display;
    display.id = id;
    display.ddc = DDCState::available;
    display.hasPointer = true;
    return display;
}

// A built-in display whose brightness can be read; a brightness slide on it is expected to press
// brightnessUp keys and write nothing over DDC.
DisplayCandidate builtInDisplay(std::uint32_t id) {
    DisplayCandidate display;
    display.id = id;
    display.isBuiltIn = true;
    display.brightnessReadable = true;
    return display;
}

// Each case takes away one thing its action needs. Beginning the slide must still give a slide,
// but an InertSlide, with exactly that case's notice, exactly one hold ended and no haptic
// fallback.
TEST_F(ControllerTest, RefusedSlidesShowTheirNoticeOnceReleaseTheHoldAndStayInert) {
    struct Case {
        const char* name;
        SlideAction action;
        // Changes a fresh system before the controller is built, so the controller sees the
        // missing ability from its first look.
        std::function<void(ScriptedSystem&)> arrange;
        Notice notice;
    };
    const std::vector<Case> cases{
        {"volume without output", SlideAction::volume,
         [](ScriptedSystem& s) {
             // Both are missing here, and the expected notice is noVolumeControl, not
             // needsAccessibility: the missing output is the one reported.
             s.canSetVolume = false;
             s.trusted = false;
         },
         Notice::noVolumeControl},
        {"volume without access", SlideAction::volume, [](ScriptedSystem& s) { s.trusted = false; },
         Notice::needsAccessibility},
        {"keyboard without light", SlideAction::keyboard,
         [](ScriptedSystem& s) { s.keyboardAvailable = false; }, Notice::noKeyboardBacklight},
        {"tabs without access", SlideAction::tabs, [](ScriptedSystem& s) { s.trusted = false; },
         Notice::needsAccessibility},
        {"brightness without display", SlideAction::brightness, [](ScriptedSystem&) {},
         Notice::noBrightnessControl},
        {"DDC display without port", SlideAction::brightness,
         [](ScriptedSystem& s) {
             // A DDC display whose level cannot be read, and whose read answers at once, so the
             // refusal is already known when the slide begins.
             s.displays = {ddcDisplay(7)};
             s.displayLevel.reset();
             s.readAnswersAtOnce = true;
         },
         Notice::displayRefusesBrightness},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new system for each case, so the notices and hold ends of one case cannot show up in
        // the next.
        system = ScriptedSystem();
        c.arrange(system);
        controller = std::make_unique<EdgeController>(system.services());
        controller->apply(withRight(c.action));
        // Cleared after apply, so that only what beginning the slide does is counted.
        fallbacks.clear();
        system.holdEnds = 0;
        // Called directly, without frames or recognizers, to test only the refusal path.
        const auto slide = controller->beginSlide(c.action);
        ASSERT_TRUE(slide.has_value());
        EXPECT_TRUE(std::holds_alternative<EdgeController::InertSlide>(*slide));
        EXPECT_EQ(system.notices, std::vector<Notice>{c.notice});
        EXPECT_EQ(system.holdEnds, 1);
        EXPECT_TRUE(fallbacks.empty());
    }
}

TEST_F(ControllerTest, ASlideRefusedBeforeTheSoundServerAnsweredStillShowsItsNotice) {
    system.canSetVolume = false; // no answer yet
    launch(withRight(SlideAction::volume));
    // With no answer yet from the sound server, the right edge starts out blocked.
    ASSERT_TRUE(controller->blockedEdges().contains(Edge::right));
    // The answer arrives while the refused slide's events wait for the main
    // thread; the touch-down looks again before the refusal is handled.
    system.canSetVolume = true;
    // Frames are not drained one by one, so the touch-down sees the new answer before the queued
    // refusal runs; the notice is still shown once and the edge comes out unblocked.
    play(slideUpRight(), false);
    EXPECT_EQ(system.notices, std::vector<Notice>{Notice::noVolumeControl});
    EXPECT_FALSE(controller->blockedEdges().contains(Edge::right));
}

TEST_F(ControllerTest, ARefusedEdgeIsBlockedSoItsNextSlideOnlyShowsTheNotice) {
    system.trusted = false;
    launch();
    // Without access the right edge is blocked from launch, so a full slide shows the notice,
    // presses no key and never holds the pointer.
    EXPECT_TRUE(controller->blockedEdges().contains(Edge::right));
    FrameScript script = slideUpRight();
    play(script);
    EXPECT_EQ(system.notices, std::vector<Notice>{Notice::needsAccessibility});
    EXPECT_TRUE(system.mediaKeys.empty());
    EXPECT_TRUE(system.holds.empty());
}

TEST_F(ControllerTest, VolumeSlideStartsOverWhenTheOutputChanges) {
    launch();
    FrameScript script;
    // Three small moves up the right band start a volume slide before the output changes.
    script.down(1, 0.98, 0.3).moveTo(1, 0.98, 0.35, 3);
    play(script);
    ASSERT_TRUE(controller->slide());
    system.mediaKeys.clear();
    // New headphones at full volume: going up presses nothing, going down does.
    system.output = 2;
    system.volume = 1.0;
    // A direct move skips the recognizers; at full volume the new output has no room to go up, so
    // no soundUp is pressed.
    controller->move(0.2, false);
    EXPECT_EQ(system.count(MediaKey::soundUp), 0);
    // The slide now names the new output, device 2, instead of the one it started on.
    EXPECT_EQ(std::get<EdgeController::VolumeSlide>(*controller->slide()).device, 2u);
    controller->move(-0.2, false);
    EXPECT_GT(system.count(MediaKey::soundDown), 0);
}

TEST_F(ControllerTest, DDCSlideWritesTheLevelAndShowsItWithoutKeysOrAccess) {
    system.displays = {ddcDisplay(7)};
    // No access, yet the DDC slide must work, since it writes levels rather than posting keys.
    system.trusted = false;
    launch(withRight(SlideAction::brightness));
    FrameScript script = slideUpRight(0.8, 20);
    play(script);
    EXPECT_TRUE(system.mediaKeys.empty());
    EXPECT_TRUE(system.notices.empty());
    ASSERT_FALSE(system.ddcWrites.empty());
    // Each write pairs the level written (first) with the display id (second); one level is shown
    // for each write.
    EXPECT_EQ(system.ddcWrites.back().second, 7u);
    EXPECT_GT(system.ddcWrites.back().first, 0.5);
    EXPECT_EQ(system.levelsShown.size(), system.ddcWrites.size());
}

TEST_F(ControllerTest, PendingDDCReadStartsTheSlideOnlyWhileItIsStillTheSameSlide) {
    system.displays = {ddcDisplay(7)};
    // With no level to read yet, the read stays open and its callback is stored in pendingRead for
    // the test to answer.
    system.displayLevel.reset();
    launch(withRight(SlideAction::brightness));
    FrameScript script;
    script.down(1, 0.98, 0.3).moveTo(1, 0.98, 0.5, 10);
    play(script);
    ASSERT_TRUE(controller->slide());
    EXPECT_TRUE(
        std::holds_alternative<EdgeController::BrightnessPendingSlide>(*controller->slide()));
    EXPECT_TRUE(fallbacks.empty()) << "no start tick while pending";
    EXPECT_TRUE(system.ddcWrites.empty());

    ASSERT_TRUE(system.pendingRead);
    // Answering 0.42 turns the slide into a DDC slide stepping from that level, and only now gives
    // the start tick with the alignment fallback.
    system.pendingRead(0.42);
    ASSERT_TRUE(std::holds_alternative<EdgeController::BrightnessDDCSlide>(*controller->slide()));
    EXPECT_DOUBLE_EQ(
        std::get<EdgeController::BrightnessDDCSlide>(*controller->slide()).stepper.level, 0.42);
    EXPECT_EQ(fallbacks, std::vector<Haptics::Fallback>{Haptics::Fallback::alignment});

    // A read that comes back after its slide ended changes nothing.
    script.lift(1);
    play(script);
    // Moved out and called after the slide has ended: a nullopt answer would otherwise make the
    // slide inert with a notice, as the next test shows.
    auto late = std::move(system.pendingRead);
    late(std::nullopt);
    EXPECT_FALSE(controller->slide());
    EXPECT_TRUE(system.notices.empty());
}

TEST_F(ControllerTest, FailedDDCReadMakesTheSlideInertWithItsNotice) {
    system.displays = {ddcDisplay(7)};
    system.displayLevel.reset();
    launch(withRight(SlideAction::brightness));
    FrameScript script;
    script.down(1, 0.98, 0.3).moveTo(1, 0.98, 0.5, 10);
    play(script);
    // Counted before the answer, so only the hold ended by the failed read is measured.
    const int ends = system.holdEnds;
    system.pendingRead(std::nullopt);
    EXPECT_TRUE(std::holds_alternative<EdgeController::InertSlide>(*controller->slide()));
    EXPECT_EQ(system.notices, std::vector<Notice>{Notice::displayRefusesBrightness});
    EXPECT_EQ(system.holdEnds, ends + 1);
}

TEST_F(ControllerTest, BuiltInBrightnessIsSteppedByKeys) {
    system.displays = {builtInDisplay(1)};
    launch(withRight(SlideAction::brightness));
    FrameScript script = slideUpRight(0.8, 20);
    play(script);
    EXPECT_GT(system.count(MediaKey::brightnessUp), 0);
    EXPECT_TRUE(system.ddcWrites.empty());
}

TEST_F(ControllerTest, KeyboardSlideWaitsForAReadableLevelThenStepsWithTheSameDelta) {
    // No readable keyboard level: the slide waits as KeyboardPendingSlide, pressing nothing and
    // giving no tick.
    system.keyboardLevel.reset();
    launch(withRight(SlideAction::keyboard));
    FrameScript script;
    script.down(1, 0.98, 0.3).moveTo(1, 0.98, 0.35, 3);
    play(script);
    ASSERT_TRUE(controller->slide());
    EXPECT_TRUE(std::holds_alternative<EdgeController::KeyboardPendingSlide>(*controller->slide()));
    EXPECT_TRUE(fallbacks.empty());
    EXPECT_TRUE(system.mediaKeys.empty());

    // Once the level reads 0.5, the next move starts the slide and is stepped with that same
    // delta, so the presses must equal those of a stepper started at 0.5 and moved by 0.2.
    system.keyboardLevel = 0.5;
    controller->move(0.2, false);
    EXPECT_TRUE(std::holds_alternative<EdgeController::KeyboardSlide>(*controller->slide()));
    ASSERT_FALSE(fallbacks.empty());
    EXPECT_EQ(fallbacks.front(), Haptics::Fallback::alignment);
    KeyLevelStepper oracle(0.5, LumaretSettings().slideSpeed);
    EXPECT_EQ(system.count(MediaKey::illuminationUp), oracle.move(0.2, false, 4)->keys);
}

TEST_F(ControllerTest, TracksSkipOncePerFullTravelAndScrollNeverTicks) {
    launch(withRight(SlideAction::tracks));
    FrameScript script;
    script.down(1, 0.98, 0.3).moveTo(1, 0.98, 0.35, 3);
    play(script);
    ASSERT_TRUE(controller->slide());
    fallbacks.clear();
    // Whatever the frames left of travel, this crosses a skip and empties it.
    controller->move(0.15, false);
    EXPECT_EQ(system.count(MediaKey::next), 1);
    // After the emptied skip the travel goes back 0.10, forward 0.04 and back 0.10, 0.16 back in
    // all; it gives exactly one previous, and each of the two skips gives one tick.
    controller->move(-0.10, false);
    controller->move(0.04, false);
    controller->move(-0.10, false);
    EXPECT_EQ(system.count(MediaKey::previous), 1);
    EXPECT_EQ(fallbacks.size(), 2u);

    launch(withRight(SlideAction::scroll));
    fallbacks.clear();
    // A new script that starts at 3 s, with a scroll action on the edge in place of tracks.
    restartScript();
    FrameScript scroll;
    scroll.at(3).down(1, 0.98, 0.3).moveTo(1, 0.98, 0.7, 20).lift(1);
    play(scroll);
    EXPECT_FALSE(system.scrolls.empty());
    EXPECT_EQ(fallbacks.size(), 1u) << "only the start tick";
}

TEST_F(ControllerTest, KeyChordStepsAreLimitedToFourPerMoveWithOneTick) {
    // scrub posts key chords: a single 0.23 move is capped at four chords and one tick.
    launch(withRight(SlideAction::scrub));
    FrameScript script;
    script.down(1, 0.98, 0.3).moveTo(1, 0.98, 0.35, 3);
    play(script);
    ASSERT_TRUE(controller->slide());
    system.chords.clear();
    fallbacks.clear();
    controller->move(0.23, false);
    EXPECT_EQ(system.chords.size(), 4u);
    EXPECT_EQ(fallbacks.size(), 1u);
}

} // namespace
} // namespace lumaret

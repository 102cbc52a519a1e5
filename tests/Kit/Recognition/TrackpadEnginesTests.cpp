/*
 * Tests PadSpec::supported, which turns reported devices into pad specs, and TrackpadEngines,
 * which hands each frame to the engine configured for its device id and passes on the engine's
 * events. The TwoPads fixture configures two pads with every edge and corner bound. It plays each
 * pad's FrameScript through runNew, so every call feeds only the frames added since the previous
 * one. The tests show that one pad at a time owns a slide through slideOwner. While a pad owns the
 * slide, the other pads' slide, zone and refusal events are dropped, but their corner tap events
 * pass. They also show what configure, reset, setZones and setBlockedEdges do to gestures in
 * progress.
 */
#include "Kit/Gesture/PadSpec.h"
#include "Kit/Gesture/TrackpadEngines.h"

#include "FrameScript.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace lumaret {
namespace {

using E = GestureEvent;
using Phase = Touch::Phase;
using testing_support::folded;
using testing_support::FrameScript;
using testing_support::run;
using testing_support::runNew;
using testing_support::sameEvents;

E zone(std::optional<Corner> corner = std::nullopt) {
    return E::zoneTouchDown(corner);
}

// Builds a TrackpadInfo; an empty width, height or family stands for a value the device did not
// report.
TrackpadInfo device(std::uint64_t id, bool builtIn, std::optional<double> width,
                    std::optional<double> height, std::optional<std::int64_t> family) {
    TrackpadInfo info;
    info.id = id;
    info.isBuiltIn = builtIn;
    info.widthMM = width;
    info.heightMM = height;
    info.familyID = family;
    return info;
}

// Built-in pad 1 keeps its 160 x 100 size. Devices 2 and 4, with families 112 and 113, are dropped
// whether built in or not. External device 3 has no family; it is kept only when external pads are
// requested, and it gets 157 x 112.
TEST(PadSpec, KeepsBuiltInPadsAlwaysExternalPadsOnRequestAndNeverAMouse) {
    const std::vector<TrackpadInfo> devices{
        device(1, true, 160.0, 100.0, 105),
        device(2, false, std::nullopt, std::nullopt, 112),
        device(3, false, std::nullopt, std::nullopt, std::nullopt),
        device(4, true, std::nullopt, std::nullopt, 113),
    };
    EXPECT_EQ(PadSpec::supported(devices, false), (std::vector<PadSpec>{{1, 160.0, 100.0}}));
    EXPECT_EQ(PadSpec::supported(devices, true),
              (std::vector<PadSpec>{{1, 160.0, 100.0}, {3, 157.0, 112.0}}));
}

// A built-in pad reporting just one dimension gets 157.8 x 97.8 for both. External device 3,
// reporting only a width, gets 157 x 112 like the external pad above.
TEST(PadSpec, PadMissingEitherDimensionGetsTheFallbackSize) {
    const std::vector<TrackpadInfo> devices{
        device(1, true, 120.0, std::nullopt, std::nullopt),
        device(2, true, std::nullopt, 80.0, std::nullopt),
        device(3, false, 130.0, std::nullopt, 128),
    };
    EXPECT_EQ(PadSpec::supported(devices, true),
              (std::vector<PadSpec>{{1, 157.8, 97.8}, {2, 157.8, 97.8}, {3, 157.0, 112.0}}));
}

// Two pads with every zone of the standard layout live on both.
class TwoPads : public ::testing::Test {
protected:
    // Pad a has the larger id (7) and b the smaller (3), so anything done in ascending pad order
    // handles b first.
    static constexpr std::uint64_t a = 7;
    static constexpr std::uint64_t b = 3;

    void SetUp() override {
        settings.layout = everything();
        // The layout argument is std::nullopt, so the zones come from settings.layout, as
        // ZonesComeFromTheLayoutArgumentOverTheSettings below shows.
        engines.configure({{a, 157.8, 97.8}, {b, 157.8, 97.8}}, settings, std::nullopt, {});
    }

    static ActionLayout everything() {
        return ActionLayout({{Edge::left, SlideAction::brightness},
                             {Edge::right, SlideAction::volume},
                             {Edge::bottom, SlideAction::tracks},
                             {Edge::top, SlideAction::keyboard}},
                            {{Corner::topLeft, CornerAction::mute},
                             {Corner::topRight, CornerAction::mute},
                             {Corner::bottomLeft, CornerAction::playPause},
                             {Corner::bottomRight, CornerAction::playPause}});
    }

    // runNew advances the pad's own played counter, so each call returns only the events of frames
    // added since the last call for that pad.
    std::vector<GestureEvent> play(FrameScript& script, std::size_t& played) {
        return runNew(engines, script, played);
    }

    LumaretSettings settings;
    TrackpadEngines engines;
    // Each script stamps its frames with its pad's id, which is how the engines tell the pads
    // apart.
    FrameScript padA{a};
    FrameScript padB{b};
    std::size_t playedA = 0;
    std::size_t playedB = 0;
};

TEST_F(TwoPads, OnlyOnePadDrivesASlideWhileCornerEventsOfEveryPadPass) {
    // x = 0.97 lies in the right band; moving y from 0.3 to 0.4 gives a zone touch, slideBegan,
    // and one move of 0.1.
    padA.down(1, 0.97, 0.3).moveTo(1, 0.97, 0.4);
    EXPECT_TRUE(sameEvents(play(padA, playedA),
                           {zone(), E::slideBegan(Edge::right), E::slideMoved(Edge::right, 0.1)}));
    EXPECT_EQ(engines.slideOwner, a);

    // Pad B's slide is dropped from its begin to its end, though its engine
    // slides.
    padB.at(1).down(1, 0.03, 0.3).moveTo(1, 0.03, 0.5, 4);
    // Pad B's scripts start at t = 1, after pad A's frames. Its left-band slide yields nothing,
    // yet its own engine is sliding.
    EXPECT_TRUE(play(padB, playedB).empty());
    EXPECT_TRUE(engines.engines.at(b).isSliding());
    padB.lift(1);
    EXPECT_TRUE(play(padB, playedB).empty());

    // Its corner double tap passes, apart from the zone touches.
    padB.down(2, 0.03, 0.03).lift(2).down(3, 0.03, 0.03).lift(3);
    // Both taps land at (0.03, 0.03), the bottom-left corner. The first tap arms and the second
    // gives the double tap, while the zone touch of each down is dropped.
    EXPECT_TRUE(sameEvents(play(padB, playedB), {E::cornerTapArmed(Corner::bottomLeft),
                                                 E::cornerDoubleTap(Corner::bottomLeft)}));

    padA.moveTo(1, 0.97, 0.5).lift(1);
    EXPECT_TRUE(sameEvents(play(padA, playedA),
                           {E::slideMoved(Edge::right, 0.1), E::slideEnded(Edge::right)}));
    // Lifting the owning pad's finger ends the slide and empties slideOwner.
    EXPECT_FALSE(engines.slideOwner);

    // With no owner, pad B can take the slide. folded merges its four moves of 0.05 into one of
    // 0.2.
    padB.down(4, 0.5, 0.04).moveTo(4, 0.7, 0.04, 4);
    EXPECT_TRUE(sameEvents(folded(play(padB, playedB)), {zone(), E::slideBegan(Edge::bottom),
                                                         E::slideMoved(Edge::bottom, 0.2)}));
    EXPECT_EQ(engines.slideOwner, b);
}

TEST_F(TwoPads, ZoneTouchAndRefusalOfTheOtherPadAreDroppedDuringASlide) {
    // Left is blocked, so pad B's left-band touch would be refused. While pad A owns the slide,
    // that refusal and its zone touch are dropped as well, and after the lift B's engine is idle.
    engines.setBlockedEdges({Edge::left});
    padA.down(1, 0.97, 0.3).moveTo(1, 0.97, 0.4);
    play(padA, playedA);
    padB.at(1).down(1, 0.03, 0.3).moveTo(1, 0.03, 0.5, 4).lift(1);
    EXPECT_TRUE(play(padB, playedB).empty());
    EXPECT_EQ(engines.engines.at(b).stateName(), "idle");
}

TEST_F(TwoPads, ResetEndsEveryGestureInAscendingPadOrder) {
    // Pad 7 slides; pad 3 holds an armed corner touch.
    padA.down(1, 0.97, 0.3).moveTo(1, 0.97, 0.4);
    play(padA, playedA);
    // Tap, lift, and touch again at the top-right corner (0.97, 0.97) leave pad 3 with an armed
    // corner touch still down.
    padB.at(1).down(1, 0.97, 0.97).lift(1).down(2, 0.97, 0.97);
    play(padB, playedB);

    EXPECT_TRUE(engines.isSliding());
    // Pad 3 is handled before pad 7, so the disarm comes before the slide end. The second reset
    // has nothing left to end and returns no events.
    EXPECT_TRUE(sameEvents(engines.reset(), {E::cornerTapDisarmed(), E::slideEnded(Edge::right)}));
    EXPECT_FALSE(engines.slideOwner);
    EXPECT_FALSE(engines.isSliding());
    EXPECT_TRUE(engines.reset().empty());
}

TEST_F(TwoPads, FrameOfAnUnknownPadIsDropped) {
    FrameScript other(99);
    other.down(1, 0.97, 0.3).moveTo(1, 0.97, 0.5, 3);
    // Device 99 was never configured; its frames yield nothing and leave both configured engines
    // idle.
    EXPECT_TRUE(run(engines, other).empty());
    EXPECT_FALSE(engines.handles(99));
    EXPECT_TRUE(engines.handles(a));
    // deviceIDs is a std::set, so it lists 3 before 7 whatever order configure saw them in.
    EXPECT_EQ(engines.deviceIDs(), (std::set<std::uint64_t>{3, 7}));
    EXPECT_EQ(engines.engines.at(a).stateName(), "idle");
    EXPECT_EQ(engines.engines.at(b).stateName(), "idle");
}

TEST_F(TwoPads, ConfigureEndsGesturesAndKeepsRestingFingersKnown) {
    padA.down(1, 0.97, 0.3).moveTo(1, 0.97, 0.4);
    play(padA, playedA);
    padB.at(1).down(5, 0.5, 0.5);
    play(padB, playedB);

    // Configuring again, even with the same pads listed in the other order, ends the slide in
    // progress and returns its slideEnded.
    EXPECT_TRUE(sameEvents(
        engines.configure({{b, 157.8, 97.8}, {a, 157.8, 97.8}}, settings, std::nullopt, {}),
        {E::slideEnded(Edge::right)}));
    EXPECT_FALSE(engines.slideOwner);

    // Both fingers rest on and move into live bands; neither starts anything.
    padA.moveTo(1, 0.97, 0.8, 5);
    // Finger 5 rested mid-pad before configure and then moves into the left band; it too stays
    // inert.
    padB.moveTo(5, 0.03, 0.5).moveTo(5, 0.03, 0.8, 5);
    EXPECT_TRUE(play(padA, playedA).empty());
    EXPECT_TRUE(play(padB, playedB).empty());

    // Lifted, they are forgotten and the next touch slides.
    padA.lift(1).down(1, 0.97, 0.3).moveTo(1, 0.97, 0.4);
    EXPECT_FALSE(play(padA, playedA).empty());
}

TEST_F(TwoPads, ConfigureDropsPadsNoLongerListed) {
    // Configuring with pad a alone drops pad b's engine, so b's frames are ignored.
    engines.configure({{a, 157.8, 97.8}}, settings, std::nullopt, {});
    EXPECT_EQ(engines.deviceIDs(), (std::set<std::uint64_t>{a}));
    padB.down(1, 0.97, 0.3).moveTo(1, 0.97, 0.5, 3);
    EXPECT_TRUE(play(padB, playedB).empty());
}

TEST_F(TwoPads, LayoutWithoutActionsOnlyEverIgnores) {
    ActionLayout nothing;
    // Every edge and corner is bound to none and passed as the layout argument, which overrides
    // settings.layout.
    for (Edge edge : allCases<Edge>())
        nothing.edges[edge] = SlideAction::none;
    for (Corner corner : allCases<Corner>())
        nothing.corners[corner] = CornerAction::none;
    engines.configure({{a, 157.8, 97.8}}, settings, nothing, {});
    padA.down(1, 0.97, 0.3).moveTo(1, 0.97, 0.5, 3).lift(1).down(2, 0.03, 0.03).hold();
    EXPECT_TRUE(play(padA, playedA).empty());
    // With nothing bound, the engine reports "ignoring" while finger 2 is held at the corner.
    EXPECT_EQ(engines.engines.at(a).stateName(), "ignoring");
}

TEST_F(TwoPads, ZoneChangeKeepsTheGestureInProgress) {
    padA.down(1, 0.97, 0.3).moveTo(1, 0.97, 0.4);
    play(padA, playedA);

    ActionLayout leftOnly;
    leftOnly.edges[Edge::left] = SlideAction::brightness;
    // setZones changes the bindings without ending pad A's right-band slide in progress.
    engines.setZones(leftOnly, {});
    padA.moveTo(1, 0.97, 0.5).lift(1);
    EXPECT_TRUE(sameEvents(play(padA, playedA),
                           {E::slideMoved(Edge::right, 0.1), E::slideEnded(Edge::right)}));

    // After the lift the new layout applies: a right-band slide now gives nothing, and a left-band
    // touch starts a left slide.
    padA.down(2, 0.97, 0.3).moveTo(2, 0.97, 0.5, 3).lift(2);
    padA.down(3, 0.03, 0.3).moveTo(3, 0.03, 0.4);
    EXPECT_TRUE(sameEvents(play(padA, playedA),
                           {zone(), E::slideBegan(Edge::left), E::slideMoved(Edge::left, 0.1)}));
}

TEST_F(TwoPads, BlockedEdgesApplyToEveryPad) {
    engines.setBlockedEdges({Edge::right});
    padA.down(1, 0.97, 0.3).moveTo(1, 0.97, 0.4).lift(1);
    padB.down(1, 0.97, 0.3).moveTo(1, 0.97, 0.4).lift(1);
    // The block applies to both pads; each gets its zone touch followed by slideRefused.
    EXPECT_TRUE(sameEvents(play(padA, playedA), {zone(), E::slideRefused(Edge::right)}));
    EXPECT_TRUE(sameEvents(play(padB, playedB), {zone(), E::slideRefused(Edge::right)}));
}

TEST(TrackpadEngines, ZonesComeFromTheLayoutArgumentOverTheSettings) {
    LumaretSettings settings;
    settings.layout = ActionLayout({{Edge::left, SlideAction::brightness}}, {});
    ActionLayout rightOnly({{Edge::right, SlideAction::volume}}, {});
    TrackpadEngines engines;
    // rightOnly overrides settings.layout. A left-band touch gives nothing, and a right-band tap
    // gives only the zone touch, since it never moves.
    engines.configure({{1, 157.8, 97.8}}, settings, rightOnly, {});
    EXPECT_TRUE(run(engines, FrameScript().down(1, 0.03, 0.5).lift(1)).empty());
    EXPECT_TRUE(sameEvents(run(engines, FrameScript().at(1).down(2, 0.97, 0.5).lift(2)), {zone()}));

    // Passing nullopt brings back settings.layout's left binding. Each script starts later than
    // the previous one.
    engines.configure({{1, 157.8, 97.8}}, settings, std::nullopt, {});
    EXPECT_TRUE(sameEvents(run(engines, FrameScript().at(2).down(3, 0.03, 0.5).lift(3)), {zone()}));
}

TEST(TrackpadEngines, BandsFollowThePadSizeAndTheEdgeWidth) {
    LumaretSettings settings;
    TrackpadEngines engines;
    // 9.5 mm from the left edge of a default pad: inside a medium band.
    const auto touch = [] {
        return FrameScript().down(1, 0.06, 0.5).lift(1);
    };
    engines.configure({{1, 157.8, 97.8}}, settings, std::nullopt, {});
    // The single event is the zone touch; the finger never moves.
    EXPECT_EQ(run(engines, touch()).size(), 1u);

    settings.edgeWidth = EdgeWidth::narrow;
    engines.configure({{1, 157.8, 97.8}}, settings, std::nullopt, {});
    // The narrow band does not reach 9.468 mm, so the same touch yields nothing.
    EXPECT_TRUE(run(engines, touch()).empty());

    // On a pad 100 mm wide the same fraction is 6 mm from the edge.
    engines.configure({{1, 100.0, 97.8}}, settings, std::nullopt, {});
    // 0.06 x 100 mm is 6 mm, which is inside even the narrow band, so the zone touch comes back.
    EXPECT_EQ(run(engines, touch()).size(), 1u);
}

} // namespace
} // namespace lumaret

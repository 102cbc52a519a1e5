// Recorded touchpads through the edge controller, with the main thread taking
// the queued events as it comes to them: a busy main thread changes when a
// slide's keys are pressed, never which.

#include "tests/App/EdgeController/ControllerFixture.h"
#include "tests/Platform/Recordings/EvdevRecording.h"
#include "tests/Platform/Recordings/RecordingPlayer.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace lumaret {
namespace {

using recordings::EvdevRecording;

const std::string recordingsDir = LUMARET_RECORDINGS_DIR;

class RecordedSlides : public ControllerTest {
protected:
    // The track skips ('n' next, 'p' previous) of a fresh controller while
    // the main thread drains the queue every `interval` seconds of the
    // recording (0: after every frame).
    std::string skipsServedEvery(const recordings::PlayedRecording& played,
                                 const LumaretSettings& settings, double interval) {
        controller = std::make_unique<EdgeController>(system.services());
        launch(settings);
        system.mediaKeys.clear();
        std::vector<unsigned char> wire;
        double served = played.frames.front().timestamp;
        for (const multitouch::ContactFrame& frame : played.frames) {
            system.now = frame.timestamp;
            controller->process(recordings::touchFrameOf(frame, wire));
            if (frame.timestamp - served >= interval) {
                queue->runUntilIdle();
                served = frame.timestamp;
            }
        }
        queue->runUntilIdle();
        std::string skips;
        for (const auto& [key, fine] : system.mediaKeys)
            skips += key == MediaKey::next ? 'n' : key == MediaKey::previous ? 'p' : '?';
        return skips;
    }
};

TEST_F(RecordedSlides, TrackSkipsAreTheSameWhateverThePaceOfTheMainThread) {
    const struct {
        const char* name;
        const char* events;
        const char* description;
        Edge edge; // where the recording slides
    } cases[] = {
        // Ten flicks to the right from the front-left corner, eight along the
        // bottom edge; the one at +30.9 s skips three tracks.
        {"clickpad flicks", "evemu-devices__SynPS2_Synaptics_TouchPad.events",
         "evemu-devices__SynPS2_Synaptics_TouchPad.desc", Edge::bottom},
        // One long slide down the right edge that goes back and forth.
        {"hp8470p back and forth",
         "evemu-devices__SynPS2_Synaptics_TouchPad.hp8470p.edge-scroll-vertical.events",
         "evemu-devices__SynPS2_Synaptics_TouchPad.hp8470p.desc", Edge::right},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto recording = EvdevRecording::read(recordingsDir + "/" + c.events,
                                                    recordingsDir + "/" + c.description, error);
        ASSERT_TRUE(recording) << error;
        const auto played = recordings::play(*recording, recordings::systemQuirks());
        ASSERT_FALSE(played.refusal.has_value()) << *played.refusal;
        system.pads = {recordings::padOf(played.profile, played.builtIn)};
        LumaretSettings settings;
        settings.layout.edges[c.edge] = SlideAction::tracks;

        const auto unloaded = skipsServedEvery(played, settings, 0);
        ASSERT_GE(unloaded.size(), 10u);
        for (const double interval : {0.016, 0.1, 0.2}) {
            SCOPED_TRACE(interval);
            EXPECT_EQ(skipsServedEvery(played, settings, interval), unloaded);
        }
    }
}

// A recorded slide held for minutes while the main thread stalls through all
// of it: the touch's own frames forth and back again and again, more moves
// than the hand-off keeps deltas for, then the recording's first stroke down
// the edge once more. The moves of that stroke past the kept deltas count
// as equal shares of the rest: the skips are those of a main thread that
// keeps up, within one.
TEST_F(RecordedSlides, ATrackSlideHeldThroughAStallOfMinutesSkipsAsUnloaded) {
    const std::string events =
        "evemu-devices__SynPS2_Synaptics_TouchPad.hp8470p.edge-scroll-vertical.events";
    const std::string description = "evemu-devices__SynPS2_Synaptics_TouchPad.hp8470p.desc";
    std::string error;
    const auto recording = EvdevRecording::read(recordingsDir + "/" + events,
                                                recordingsDir + "/" + description, error);
    ASSERT_TRUE(recording) << error;
    const auto played = recordings::play(*recording, recordings::systemQuirks());
    ASSERT_FALSE(played.refusal.has_value()) << *played.refusal;
    system.pads = {recordings::padOf(played.profile, played.builtIn)};

    // The frames of the touch, from its first to its last, and its first
    // stroke: down the edge without turning back (after a twitch up).
    using Frames = std::vector<multitouch::ContactFrame>;
    const Frames& frames = played.frames;
    const auto touching = [](const multitouch::ContactFrame& frame) {
        return frame.records.size() == 1 &&
               frame.records.front().state == multitouch::stateTouching;
    };
    const auto y = [](Frames::const_iterator frame) {
        return frame->records.front().y;
    };
    const auto first = std::find_if(frames.begin(), frames.end(), touching);
    const auto last = std::find_if_not(first, frames.end(), touching);
    ASSERT_GT(last - first, 100);
    ASSERT_NE(first, frames.begin());
    ASSERT_NE(last, frames.end());
    auto strokeEnd = first + 1;
    while (strokeEnd != last && y(strokeEnd) >= y(strokeEnd - 1))
        ++strokeEnd;
    while (strokeEnd != last && y(strokeEnd) <= y(strokeEnd - 1))
        ++strokeEnd;
    ASSERT_GT(y(first) - y(strokeEnd - 1), 0.45);

    recordings::PlayedRecording held;
    std::size_t moves = 0;
    const auto add = [&](Frames::const_iterator frame) {
        if (!held.frames.empty() && y(frame) != held.frames.back().records.front().y)
            ++moves;
        held.frames.push_back(*frame);
        held.frames.back().timestamp = 0.01 * static_cast<double>(held.frames.size());
    };
    // Forth and back `count` frames of the touch: it ends where it began.
    const auto turn = [&](std::ptrdiff_t count) {
        for (auto frame = first; frame != first + count; ++frame)
            add(frame);
        for (auto frame = first + count; frame != first; --frame)
            add(frame - 1);
    };
    // The moves of a turn: each change of place, forth and back.
    const auto movesOf = [&](std::ptrdiff_t count) {
        std::size_t made = 0;
        for (auto frame = first + 1; frame < first + count; ++frame)
            made += y(frame) != y(frame - 1) ? 2 : 0;
        return made;
    };
    add(first - 1);
    // Whole turns, then one as long as fits, up to the kept deltas.
    const std::size_t wholeTurn = movesOf(last - first);
    while (moves + wholeTurn <= EdgeController::partsCapacity)
        turn(last - first);
    for (std::ptrdiff_t count = last - first - 1; count > 0; --count)
        if (moves + movesOf(count) <= EdgeController::partsCapacity) {
            turn(count);
            break;
        }
    for (auto frame = first; frame != strokeEnd; ++frame)
        add(frame);
    add(last);

    LumaretSettings settings;
    settings.layout.edges[Edge::right] = SlideAction::tracks;
    const auto unloaded = skipsServedEvery(held, settings, 0);
    ASSERT_GE(unloaded.size(), 1000u);
    const auto stalled = skipsServedEvery(held, settings, 1e9);
    const auto count = [](const std::string& skips, char skip) {
        return std::count(skips.begin(), skips.end(), skip);
    };
    EXPECT_NEAR(count(stalled, 'n'), count(unloaded, 'n'), 1);
    EXPECT_NEAR(count(stalled, 'p'), count(unloaded, 'p'), 1);
}

} // namespace
} // namespace lumaret

// Recorded touchpads through the edge controller, with the main thread taking
// the queued events as it comes to them: a busy main thread changes when a
// slide's keys are pressed, never which.

#include "tests/App/EdgeController/ControllerFixture.h"
#include "tests/Platform/Recordings/EvdevRecording.h"
#include "tests/Platform/Recordings/RecordingPlayer.h"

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

} // namespace
} // namespace lumaret

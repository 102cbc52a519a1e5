// A pad that reports one pressure for the whole pad (ABS_PRESSURE) and nothing
// per contact cannot tell a palm from a finger: however firmly a finger
// presses, it is a finger.

#include "tests/Platform/Recordings/EvdevRecording.h"
#include "tests/Platform/Recordings/RecordingPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lumaret::recordings {
namespace {

const std::string recordingsDir = LUMARET_RECORDINGS_DIR;

TEST(PadWidePressure, AFirmFingerSlidingOnTheRightEdgeIsAFinger) {
    std::string error;
    auto recording = EvdevRecording::read(
        recordingsDir + "/evemu-devices__AlpsPS2_ALPS_GlidePoint.right-edge-scroll.events",
        recordingsDir + "/evemu-devices__AlpsPS2_ALPS_GlidePoint.desc", error);
    ASSERT_TRUE(recording) << error;

    // The recorded finger pressed 8-13 of 0-127; other units of this make
    // measure a finger at 80-102 on the same axis. The same slide, pressed so.
    constexpr int recordedLow = 8, recordedHigh = 13, firmLow = 80, firmHigh = 102;
    int pressed = 0;
    for (input_event& event : recording->events) {
        if (event.type != EV_ABS || event.code != ABS_PRESSURE || event.value == 0)
            continue;
        const int value = std::clamp(event.value, recordedLow, recordedHigh);
        event.value =
            firmLow + (value - recordedLow) * (firmHigh - firmLow) / (recordedHigh - recordedLow);
        ++pressed;
    }
    ASSERT_GT(pressed, 20);

    const PlayedRecording played = play(*recording, systemQuirks());
    ASSERT_FALSE(played.refusal) << *played.refusal;
    for (const auto& frame : played.frames)
        for (const auto& record : frame.records)
            ASSERT_EQ(record.size, 1.0f) << "at " << frame.timestamp;

    int began = 0;
    double movement = 0;
    for (const GestureEvent& event : played.events) {
        if (event.kind == GestureEvent::Kind::slideBegan) {
            EXPECT_EQ(event.edge, Edge::right);
            ++began;
        } else if (event.kind == GestureEvent::Kind::slideMoved) {
            movement += event.delta;
        }
    }
    EXPECT_EQ(began, 1);
    EXPECT_GT(movement, 0) << "toward the back";
}

} // namespace
} // namespace lumaret::recordings

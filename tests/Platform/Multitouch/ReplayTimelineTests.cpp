/*
 * Checks ReplayTimeline, which hands out recorded frames when their time comes and repeats the
 * last contacts as heartbeats while a finger rests. Each step(elapsed, now) call gives at most one
 * frame, stamped with `now`, and reports the elapsed time at which to call again. When no frame is
 * due it gives only that time, and when nothing is left it gives neither. skipTo starts a timeline
 * partway through the script.
 */
#include "Platform/Multitouch/ReplayTimeline.h"

#include <gtest/gtest.h>

namespace lumaret::multitouch {
namespace {

// Every frame made here belongs to device 1.
ReplayFrame frameAt(double time, std::vector<ContactRecord> records) {
    return ReplayFrame{time, 1, std::move(records)};
}

TEST(ReplayTimeline, FramesComeAtTheirTimesWithHeartbeatsWhileAFingerRests) {
    const std::vector<ReplayFrame> frames{
        frameAt(0.0, {{3, stateMakeTouch, 0.9f, 0.4f}}),
        frameAt(0.025, {{3, stateTouching, 0.9f, 0.5f}}),
        frameAt(0.030, {{3, stateBreakTouch, 0.9f, 0.5f}}),
        frameAt(0.100, {}),
    };
    // Frames at 0, 0.025, 0.030 and 0.100 s. Heartbeats fall every 0.010 s while a contact is
    // down.
    ReplayTimeline timeline(frames);

    // The landing is due at once and carries the wall-clock time passed in, 100.0, not its
    // recorded time.
    auto step = timeline.step(0.0, 100.0);
    ASSERT_TRUE(step.frame);
    EXPECT_DOUBLE_EQ(step.frame->timestamp, 100.0);
    EXPECT_EQ(step.frame->records[0].state, stateMakeTouch);

    step = timeline.step(0.0, 100.0);
    EXPECT_FALSE(step.frame);
    // The same instant again sends nothing and asks to wake at the first heartbeat, 0.010.
    EXPECT_DOUBLE_EQ(*step.wakeAt, 0.010);

    step = timeline.step(0.010, 100.010);
    ASSERT_TRUE(step.frame);
    EXPECT_DOUBLE_EQ(step.frame->timestamp, 100.010);
    // The heartbeat repeats the last contact, y 0.4, with MakeTouch turned into Touching.
    EXPECT_EQ(step.frame->records, (std::vector<ContactRecord>{{3, stateTouching, 0.9f, 0.4f}}));

    step = timeline.step(0.021, 100.021);
    ASSERT_TRUE(step.frame);               // the next beat, late but not skipped
    EXPECT_DOUBLE_EQ(*step.wakeAt, 0.025); // the recorded frame comes before the next beat

    step = timeline.step(0.025, 100.025);
    ASSERT_TRUE(step.frame);
    EXPECT_EQ(step.frame->records[0].y, 0.5f);
    step = timeline.step(0.025, 100.025);
    EXPECT_DOUBLE_EQ(*step.wakeAt, 0.030);

    // At 0.031 the frame recorded at 0.030, the lift, is sent.
    step = timeline.step(0.031, 100.031);
    ASSERT_TRUE(step.frame);
    EXPECT_EQ(step.frame->records[0].state, stateBreakTouch);

    // Nothing down: no beats, only the next recorded frame.
    step = timeline.step(0.031, 100.031);
    EXPECT_FALSE(step.frame);
    EXPECT_DOUBLE_EQ(*step.wakeAt, 0.100);
    step = timeline.step(0.2, 100.2);
    ASSERT_TRUE(step.frame);
    EXPECT_TRUE(step.frame->records.empty());

    // With the last frame sent and no contact down, there is neither a frame nor a wake time.
    step = timeline.step(0.2, 100.2);
    EXPECT_FALSE(step.frame);
    EXPECT_FALSE(step.wakeAt);
}

TEST(ReplayTimeline, NoBeatsAfterTheLastFrame) {
    // The only frame leaves a finger Touching, yet because no frame follows, no heartbeats are
    // made after it.
    const std::vector<ReplayFrame> frames{frameAt(0.0, {{3, stateTouching, 0.5f, 0.5f}})};
    ReplayTimeline timeline(frames);
    EXPECT_TRUE(timeline.step(0.0, 0.0).frame);
    const auto step = timeline.step(1.0, 1.0);
    EXPECT_FALSE(step.frame);
    EXPECT_FALSE(step.wakeAt);
}

TEST(ReplayTimeline, LateStepsSendEveryDueFrameInOrder) {
    const std::vector<ReplayFrame> frames{frameAt(0.0, {}), frameAt(0.001, {}), frameAt(0.002, {})};
    ReplayTimeline timeline(frames);
    int sent = 0;
    // Each step call sends at most one frame, so a late clock drains all three due frames in three
    // calls, in recorded order.
    while (timeline.step(5.0, 5.0).frame)
        ++sent;
    EXPECT_EQ(sent, 3);
}

TEST(ReplayTimeline, AResumedDevicePlaysOnlyItsOwnFramesStillToCome) {
    // Two devices' frames interleaved; device 2's timeline resumes at 0.015.
    std::vector<ReplayFrame> frames{frameAt(0.0, {}), frameAt(0.010, {}), frameAt(0.020, {}),
                                    frameAt(0.030, {})};
    frames[1].device = 2;
    frames[3].device = 2;
    // The second argument picks frames 1 and 3, device 2's frames, at 0.010 and 0.030.
    ReplayTimeline timeline(frames, {1, 3});
    // Skipping to 0.015 passes the frame at 0.010. The frame at 0.020 belongs to device 1 and is
    // not waited for, so the wake time is 0.030.
    timeline.skipTo(0.015);
    auto step = timeline.step(0.015, 7.0);
    EXPECT_FALSE(step.frame);
    EXPECT_DOUBLE_EQ(*step.wakeAt, 0.030);
    step = timeline.step(0.030, 7.015);
    ASSERT_TRUE(step.frame);
    EXPECT_FALSE(timeline.step(1.0, 8.0).frame);
}

TEST(ReplayTimeline, AResumedDeviceReportsTheFingersStillResting) {
    // A finger lands at 0 and lifts at 1.0; the device resumes at 0.5.
    const std::vector<ReplayFrame> frames{frameAt(0.0, {{3, stateTouching, 0.5f, 0.5f}}),
                                          frameAt(1.0, {})};
    ReplayTimeline timeline(frames);
    // Resuming at 0.5 lands between the touch at 0 and the lift at 1.0.
    timeline.skipTo(0.5);
    // The first step reports the contact still down as Touching, stamped with the resume clock
    // 9.0.
    auto step = timeline.step(0.5, 9.0);
    ASSERT_TRUE(step.frame);
    ASSERT_EQ(step.frame->records.size(), 1u);
    EXPECT_EQ(step.frame->records[0].state, stateTouching);
    EXPECT_DOUBLE_EQ(step.frame->timestamp, 9.0);
    // A device resumed after its last frame stays silent.
    ReplayTimeline ended(frames);
    // Skipped past the last frame, the timeline sends nothing, even though that frame lifted
    // nothing.
    ended.skipTo(2.0);
    EXPECT_FALSE(ended.step(2.0, 9.0).frame);
}

} // namespace
} // namespace lumaret::multitouch

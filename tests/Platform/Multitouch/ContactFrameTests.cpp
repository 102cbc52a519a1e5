/*
 * Checks that contact records encoded to wire form read back through the touch kit's reader with
 * every field intact, and that a heartbeat built from the last frame carries forward only the
 * contacts still down. The encoder and reader must agree on the record layout, and the heartbeat
 * stamps the new time on what it copies.
 */
#include "Kit/Touch/TouchFrame.h"
#include "Platform/Multitouch/ContactFrame.h"

#include <gtest/gtest.h>

namespace lumaret::multitouch {
namespace {

TEST(ContactFrame, RecordsReadBackThroughTheKitsReader) {
    // Fields run id, state, x, y, vx, vy, size; the second record's state 99 is none the reader
    // knows, and its size of 4 is palm-sized.
    const std::vector<ContactRecord> records = {{7, stateMakeTouch, 0.25f, 0.8f, 0.1f, -0.2f, 1.5f},
                                                {-3, 99, 1.0f, 0.0f, 0.0f, 0.0f, 4.0f}};
    std::vector<unsigned char> wire;
    encodeContactRecords(records, wire);
    // Records are packed back to back, each exactly recordSize bytes, with nothing before them.
    ASSERT_EQ(wire.size(), 2 * recordSize);

    const auto touches = readContactRecords(wire.data(), 2);
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].id, 7);
    EXPECT_EQ(touches[0].phase, Touch::Phase::makeTouch);
    EXPECT_EQ(touches[0].x, 0.25f);
    EXPECT_EQ(touches[0].y, 0.8f);
    EXPECT_EQ(touches[0].vx, 0.1f);
    EXPECT_EQ(touches[0].vy, -0.2f);
    EXPECT_EQ(touches[0].size, 1.5f);
    EXPECT_EQ(touches[1].id, -3);
    EXPECT_EQ(touches[1].phase, Touch::Phase::unknown);
    EXPECT_TRUE(touches[1].isPalmSized());
}

TEST(ContactFrame, HeartbeatKeepsOnlyContactsThatAreDown) {
    ContactFrame last{5.0,
                      {{1, stateMakeTouch, 0.1f, 0.2f},
                       {2, stateBreakTouch, 0.3f, 0.4f},
                       {3, 2 /* hovering */, 0.5f, 0.6f},
                       {4, stateTouching, 0.7f, 0.8f}}};
    // The frame starts with a stale contact, so the checks below show that heartbeatOf replaces
    // its contents rather than appending to them.
    ContactFrame beat{1.0, {{9, stateTouching}}}; // what a reused frame held before
    ASSERT_TRUE(heartbeatOf(last, 5.01, beat));
    EXPECT_DOUBLE_EQ(beat.timestamp, 5.01);
    ASSERT_EQ(beat.records.size(), 2u);
    // Of the four, only the make-touch (1) and touching (4) contacts are kept, in their order; the
    // make comes back as touching.
    EXPECT_EQ(beat.records[0].id, 1);
    EXPECT_EQ(beat.records[0].state, stateTouching);
    EXPECT_EQ(beat.records[1].id, 4);

    // A frame whose only contact is breaking has nothing down, so no heartbeat is made.
    EXPECT_FALSE(heartbeatOf(ContactFrame{5.0, {{2, stateBreakTouch}}}, 5.01, beat));
}

} // namespace
} // namespace lumaret::multitouch

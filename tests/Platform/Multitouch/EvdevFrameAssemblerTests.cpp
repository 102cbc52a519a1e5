#include "Platform/Multitouch/EvdevFrameAssembler.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumaret::multitouch {
namespace {

// A pad of 100 x 50 mm at 10 units per mm that reports nothing to size
// contacts by: every contact is 1.
TouchpadAxes padAxes() {
    TouchpadAxes axes;
    axes.x = {0, 1000, 10};
    axes.y = {0, 500, 10};
    axes.slotCount = 5;
    return axes;
}

// The same with a touch major axis in millimetres (10 units per mm).
TouchpadAxes padAxesWithMajor() {
    TouchpadAxes axes = padAxes();
    ContactSize::Axes size;
    size.touchMajor = AxisRange{0, 255, 10};
    axes.contactSize = ContactSize(size);
    return axes;
}

// A recorded sequence of input events, written as a device sends them.
class Events {
public:
    Events& at(double seconds) {
        time_ = seconds;
        return *this;
    }
    Events& slot(int s) { return abs(ABS_MT_SLOT, s); }
    Events& track(int id) { return abs(ABS_MT_TRACKING_ID, id); }
    Events& x(int v) { return abs(ABS_MT_POSITION_X, v); }
    Events& y(int v) { return abs(ABS_MT_POSITION_Y, v); }
    Events& major(int v) { return abs(ABS_MT_TOUCH_MAJOR, v); }
    Events& tool(int v) { return abs(ABS_MT_TOOL_TYPE, v); }
    Events& report() { return add(EV_SYN, SYN_REPORT, 0); }
    Events& dropped() { return add(EV_SYN, SYN_DROPPED, 0); }
    Events& key(int code, int v) { return add(EV_KEY, code, v); }

    // Plays the events into the assembler; the frames it gives, in order.
    std::vector<ContactFrame> into(EvdevFrameAssembler& assembler) {
        std::vector<ContactFrame> frames;
        for (const input_event& event : events_)
            if (auto frame = assembler.feed(event))
                frames.push_back(*frame);
        events_.clear();
        return frames;
    }

    Events& abs(int code, int v) { return add(EV_ABS, code, v); }

private:
    Events& add(int type, int code, int v) {
        input_event event{};
        event.input_event_sec = static_cast<long>(time_);
        event.input_event_usec = static_cast<long>((time_ - static_cast<long>(time_)) * 1e6 + 0.5);
        event.type = static_cast<std::uint16_t>(type);
        event.code = static_cast<std::uint16_t>(code);
        event.value = v;
        events_.push_back(event);
        return *this;
    }
    double time_ = 0;
    std::vector<input_event> events_;
};

ContactRecord contact(std::int32_t id, std::int32_t state, float x, float y, float size) {
    ContactRecord r;
    r.id = id;
    r.state = state;
    r.x = x;
    r.y = y;
    r.size = size;
    return r;
}

TEST(EvdevFrameAssembler, OneFingerMakesMovesRestsAndBreaksOnce) {
    EvdevFrameAssembler assembler(padAxes());
    Events events;

    auto frames = events.at(10.0).slot(0).track(7).x(250).y(100).major(80).report().into(assembler);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_DOUBLE_EQ(frames[0].timestamp, 10.0);
    // evdev counts y from the back edge: 100 of 500 is 0.8 from the front.
    EXPECT_EQ(frames[0].records, (std::vector{contact(7, stateMakeTouch, 0.25f, 0.8f, 1.0f)}));

    frames = events.at(10.008).x(300).report().into(assembler);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_NEAR(frames[0].timestamp, 10.008, 1e-9);
    EXPECT_EQ(frames[0].records, (std::vector{contact(7, stateTouching, 0.3f, 0.8f, 1.0f)}));

    // The finger rests: evdev is silent, the last frame repeats as touching.
    EXPECT_TRUE(assembler.anyDown());
    const auto beat = assembler.heartbeat(10.020);
    ASSERT_TRUE(beat);
    EXPECT_DOUBLE_EQ(beat->timestamp, 10.020);
    EXPECT_EQ(beat->records, frames[0].records);

    frames = events.at(10.030).track(-1).report().into(assembler);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].records, (std::vector{contact(7, stateBreakTouch, 0.3f, 0.8f, 1.0f)}));
    EXPECT_FALSE(assembler.anyDown());
    EXPECT_FALSE(assembler.heartbeat(10.040));

    // The break is sent once; later reports carry no contact.
    frames = events.at(10.040).key(BTN_LEFT, 0).report().into(assembler);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].records.empty());
}

TEST(EvdevFrameAssembler, HeartbeatRepeatsAMakeAsTouching) {
    EvdevFrameAssembler assembler(padAxes());
    Events().at(1).slot(0).track(3).x(0).y(0).report().into(assembler);
    const auto beat = assembler.heartbeat(1.01);
    ASSERT_TRUE(beat);
    ASSERT_EQ(beat->records.size(), 1u);
    EXPECT_EQ(beat->records[0].state, stateTouching);
}

TEST(EvdevFrameAssembler, TwoFingersKeepSlotOrderAndBreakSeparately) {
    EvdevFrameAssembler assembler(padAxes());
    Events events;
    // clang-format off
    auto frames = events.at(1)
        .slot(0).track(1).x(100).y(500).major(50)
        .slot(1).track(2).x(900).y(0).major(50)
        .report().into(assembler);
    // clang-format on
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].records, (std::vector{contact(1, stateMakeTouch, 0.1f, 0.0f, 1.0f),
                                              contact(2, stateMakeTouch, 0.9f, 1.0f, 1.0f)}));

    // The first finger lifts and lands again with a new id in the same report.
    frames = events.at(1.01).slot(0).track(-1).track(9).x(500).report().into(assembler);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].records, (std::vector{contact(1, stateBreakTouch, 0.1f, 0.0f, 1.0f),
                                              contact(9, stateMakeTouch, 0.5f, 0.0f, 1.0f),
                                              contact(2, stateTouching, 0.9f, 1.0f, 1.0f)}));

    frames = events.at(1.02).slot(1).track(-1).report().into(assembler);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].records, (std::vector{contact(9, stateTouching, 0.5f, 0.0f, 1.0f),
                                              contact(2, stateBreakTouch, 0.9f, 1.0f, 1.0f)}));
}

TEST(EvdevFrameAssembler, ContactsAreSizedByTheirMajorAxisAndPalmTool) {
    EvdevFrameAssembler assembler(padAxesWithMajor());
    // clang-format off
    auto frames = Events().at(1)
        .slot(0).track(1).tool(MT_TOOL_PALM).major(20)    // a small palm
        .slot(1).track(2).tool(MT_TOOL_FINGER).major(32)  // a fingertip, 3.2 mm
        .slot(2).track(3).tool(MT_TOOL_FINGER).major(44)  // a palm's 4.4 mm
        .slot(3).track(4).tool(MT_TOOL_FINGER).major(-5)  // a broken axis
        .report().into(assembler);
    // clang-format on
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].records.size(), 4u);
    EXPECT_FLOAT_EQ(frames[0].records[0].size, 4.0f);
    EXPECT_FLOAT_EQ(frames[0].records[1].size, 1.0f);
    EXPECT_FLOAT_EQ(frames[0].records[2].size, 4.0f);
    EXPECT_FLOAT_EQ(frames[0].records[3].size, 0.0f);
}

TEST(EvdevFrameAssembler, PositionsBeyondTheAxesAreClampedToThePad) {
    EvdevFrameAssembler assembler(padAxes());
    Events events;
    events.at(1).slot(0).track(1).x(10).y(10).slot(1).track(2).x(990).y(490).report().into(
        assembler);
    auto frames =
        events.at(1.01).slot(0).x(-40).y(900).slot(1).x(1200).y(-3).report().into(assembler);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].records[0].x, 0.0f);
    EXPECT_EQ(frames[0].records[0].y, 0.0f);
    EXPECT_EQ(frames[0].records[1].x, 1.0f);
    EXPECT_EQ(frames[0].records[1].y, 1.0f);
}

TEST(EvdevFrameAssembler, ALandingBeyondTheAxesMakesAtItsFirstPositionOnThePad) {
    EvdevFrameAssembler assembler(padAxes());
    Events events;
    // Landing clamped beyond the front edge, then its true place a jump away.
    auto frames = events.at(1).slot(0).track(1).x(100).y(530).report().into(assembler);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].records.empty());
    EXPECT_FALSE(assembler.anyDown());
    frames = events.at(1.01).y(460).report().into(assembler);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].records, (std::vector{contact(1, stateMakeTouch, 0.1f, 0.08f, 1.0f)}));

    // One that leaves before it was ever on the pad is never seen.
    frames = events.at(1.02).slot(1).track(2).x(-5).report().into(assembler);
    frames = events.at(1.03).track(-1).report().into(assembler);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].records.size(), 1u);
}

TEST(EvdevFrameAssembler, ContactGoneBeforeItsFirstFrameLeavesNoRecord) {
    EvdevFrameAssembler assembler(padAxes());
    auto frames = Events().at(1).slot(0).track(4).x(10).track(-1).report().into(assembler);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].records.empty());
    EXPECT_FALSE(assembler.anyDown());
}

TEST(EvdevFrameAssembler, SlotsBeyondTheDeviceAreIgnored) {
    EvdevFrameAssembler assembler(padAxes());
    // clang-format off
    auto frames = Events().at(1)
        .slot(7).track(1).x(10)
        .slot(-1).track(2)
        .slot(4).track(3).x(1000)
        .report().into(assembler);
    // clang-format on
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(frames[0].records.size(), 1u);
    EXPECT_EQ(frames[0].records[0].id, 3);
    EXPECT_EQ(frames[0].records[0].x, 1.0f);
}

TEST(EvdevFrameAssembler, DroppedEventsAreSkippedUntilTheNextReport) {
    EvdevFrameAssembler assembler(padAxes());
    Events events;
    events.at(1).slot(0).track(1).x(100).y(100).report().into(assembler);

    // What follows the drop is an incomplete packet: no frame comes of it.
    auto frames = events.at(1.01).dropped().slot(0).x(900).track(-1).report().into(assembler);
    EXPECT_TRUE(frames.empty());

    frames = events.at(1.02).report().into(assembler);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].records, (std::vector{contact(1, stateTouching, 0.1f, 0.8f, 1.0f)}));
}

TEST(EvdevFrameAssembler, ResyncAfterADropBreaksLostContactsAndMakesNewOnes) {
    EvdevFrameAssembler assembler(padAxesWithMajor());
    Events events;
    // clang-format off
    events.at(1)
        .slot(0).track(1).x(100).y(100).major(32)
        .slot(1).track(2).x(200).y(100).major(32)
        .report().into(assembler);
    // clang-format on
    EXPECT_TRUE(events.at(1.01).dropped().slot(1).track(-1).into(assembler).empty());

    // The device now: finger 1 moved, finger 2 replaced by 5, a new palm 6 in
    // slot 2, and its events go to slot 2.
    DeviceSnapshot now;
    now.slots = {
        {1, 150, 100, 32, 0, MT_TOOL_FINGER},
        {5, 700, 400, 32, 0, MT_TOOL_FINGER},
        {6, 1000, 0, 32, 0, MT_TOOL_PALM},
    };
    now.currentSlot = 2;
    std::vector<ContactFrame> resynced;
    assembler.resync(now, 1.02, [&](const ContactFrame& frame) { resynced.push_back(frame); });
    // The lost lift a frame before the lost landings, as the device had them.
    ASSERT_EQ(resynced.size(), 2u);
    EXPECT_DOUBLE_EQ(resynced[0].timestamp, 1.02);
    EXPECT_EQ(resynced[0].records, (std::vector{contact(1, stateTouching, 0.15f, 0.8f, 1.0f),
                                                contact(2, stateBreakTouch, 0.2f, 0.8f, 1.0f)}));
    EXPECT_DOUBLE_EQ(resynced[1].timestamp, 1.02);
    EXPECT_EQ(resynced[1].records, (std::vector{contact(1, stateTouching, 0.15f, 0.8f, 1.0f),
                                                contact(5, stateMakeTouch, 0.7f, 0.2f, 1.0f),
                                                contact(6, stateMakeTouch, 1.0f, 1.0f, 4.0f)}));
    EXPECT_EQ(assembler.currentSlot(), 2);

    // Reading goes on in the device's current slot: this lift is the palm's.
    auto frames = events.at(1.03).track(-1).report().into(assembler);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].records, (std::vector{contact(1, stateTouching, 0.15f, 0.8f, 1.0f),
                                              contact(5, stateTouching, 0.7f, 0.2f, 1.0f),
                                              contact(6, stateBreakTouch, 1.0f, 1.0f, 4.0f)}));
}

} // namespace
} // namespace lumaret::multitouch

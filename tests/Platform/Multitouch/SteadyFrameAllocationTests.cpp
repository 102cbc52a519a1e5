// A finger sliding is the library's steady state: every frame and heartbeat of
// it is built in storage that is already there.
#include "Platform/Multitouch/ReplayTimeline.h"
#include "Platform/Multitouch/TouchpadReader.h"

#include "tests/Support/AllocationCount.h"

#include <libevdev/libevdev.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

namespace lumaret::multitouch {
namespace {

using testing::AllocationCount;

constexpr int slideFrames = 50;
constexpr double frameInterval = 0.025; // two heartbeats between frames

TEST(SteadyFrames, AReplayedSlideAllocatesNothingPerFrameOrHeartbeat) {
    // Two fingers land, slide along the right edge and lift.
    std::vector<ReplayFrame> frames;
    frames.push_back({0.0, 1, {{1, stateMakeTouch, 0.95f, 0.1f}, {2, stateMakeTouch, 0.5f, 0.5f}}});
    for (int i = 1; i <= slideFrames; ++i) {
        const float y = 0.1f + 0.01f * static_cast<float>(i);
        frames.push_back(
            {i * frameInterval, 1, {{1, stateTouching, 0.95f, y}, {2, stateTouching, 0.5f, 0.5f}}});
    }
    frames.push_back({(slideFrames + 1) * frameInterval,
                      1,
                      {{1, stateBreakTouch, 0.95f, 0.6f}, {2, stateBreakTouch, 0.5f, 0.5f}}});
    ReplayTimeline timeline(frames);

    // The landing and its first heartbeat.
    ASSERT_TRUE(timeline.step(0.0, 0.0).frame);
    ASSERT_TRUE(timeline.step(0.010, 0.010).frame);

    int sent = 0;
    double elapsed = 0.010;
    const AllocationCount count;
    for (;;) {
        const ReplayTimeline::Step step = timeline.step(elapsed, elapsed);
        if (step.frame) {
            ++sent;
            continue;
        }
        if (!step.wakeAt)
            break;
        elapsed = *step.wakeAt;
    }
    const std::size_t made = count.made();
    EXPECT_EQ(made, 0u);
    // The second beat, then every slide frame with its two beats, and the lift.
    EXPECT_EQ(sent, 1 + 3 * slideFrames + 1);
}

struct LibevdevDeleter {
    void operator()(libevdev* device) const { libevdev_free(device); }
};

// Events handed out in batches, as a device queues them between two reads.
class ScriptedEvents final : public EvdevEventSource {
public:
    void add(std::uint16_t type, std::uint16_t code, std::int32_t value, double time) {
        input_event event{};
        event.input_event_sec = static_cast<long>(time);
        event.input_event_usec = static_cast<long>((time - static_cast<long>(time)) * 1e6 + 0.5);
        event.type = type;
        event.code = code;
        event.value = value;
        events_.push_back(event);
    }
    // Lets the next `count` events be read.
    void release(std::size_t count) { end_ = std::min(end_ + count, events_.size()); }
    int next(unsigned, input_event& event) override {
        if (next_ == end_)
            return -EAGAIN;
        event = events_[next_++];
        return LIBEVDEV_READ_STATUS_SUCCESS;
    }

private:
    std::vector<input_event> events_;
    std::size_t next_ = 0;
    std::size_t end_ = 0;
};

TEST(SteadyFrames, AnEvdevSlideAllocatesNothingPerFrameOrHeartbeat) {
    const std::unique_ptr<libevdev, LibevdevDeleter> pad(libevdev_new());
    const input_absinfo x{0, 0, 1000, 0, 0, 10};
    const input_absinfo y{0, 0, 500, 0, 0, 10};
    const input_absinfo slot{0, 0, 4, 0, 0, 0};
    const input_absinfo tracking{0, 0, 65535, 0, 0, 0};
    libevdev_enable_event_code(pad.get(), EV_ABS, ABS_MT_POSITION_X, &x);
    libevdev_enable_event_code(pad.get(), EV_ABS, ABS_MT_POSITION_Y, &y);
    libevdev_enable_event_code(pad.get(), EV_ABS, ABS_MT_SLOT, &slot);
    libevdev_enable_event_code(pad.get(), EV_ABS, ABS_MT_TRACKING_ID, &tracking);
    TouchpadAxes axes;
    axes.x = {0, 1000, 10};
    axes.y = {0, 500, 10};
    axes.slotCount = 5;

    // Two fingers land at 1 s; then only one moves, a report every frame.
    ScriptedEvents events;
    events.add(EV_ABS, ABS_MT_SLOT, 0, 1.0);
    events.add(EV_ABS, ABS_MT_TRACKING_ID, 7, 1.0);
    events.add(EV_ABS, ABS_MT_POSITION_X, 950, 1.0);
    events.add(EV_ABS, ABS_MT_POSITION_Y, 450, 1.0);
    events.add(EV_ABS, ABS_MT_SLOT, 1, 1.0);
    events.add(EV_ABS, ABS_MT_TRACKING_ID, 8, 1.0);
    events.add(EV_ABS, ABS_MT_POSITION_X, 500, 1.0);
    events.add(EV_ABS, ABS_MT_POSITION_Y, 250, 1.0);
    events.add(EV_SYN, SYN_REPORT, 0, 1.0);
    events.release(9);
    for (int i = 1; i <= slideFrames; ++i) {
        const double time = 1.0 + i * frameInterval;
        events.add(EV_ABS, ABS_MT_SLOT, 0, time);
        events.add(EV_ABS, ABS_MT_POSITION_Y, 450 - 5 * i, time);
        events.add(EV_SYN, SYN_REPORT, 0, time);
    }

    int emitted = 0;
    const TouchpadReader::Emit emit = [&](const ContactFrame& frame) {
        if (frame.records.size() == 2 && frame.records[0].state == stateTouching)
            ++emitted;
    };
    TouchpadReader reader(pad.get(), axes, true);
    reader.begin(1.0, emit);
    ASSERT_TRUE(reader.read(events, 1.0, emit));
    reader.heartbeat(1.010, emit);

    // Each frame's events come in one read, and two heartbeats follow it.
    std::size_t made = 0;
    for (int i = 1; i <= slideFrames; ++i) {
        const double time = 1.0 + i * frameInterval;
        const AllocationCount count;
        events.release(3);
        reader.read(events, time, emit);
        reader.heartbeat(time + 0.010, emit);
        reader.heartbeat(time + 0.020, emit);
        made += count.made();
    }
    EXPECT_EQ(made, 0u);
    EXPECT_EQ(emitted, 3 * slideFrames + 1);
}

} // namespace
} // namespace lumaret::multitouch

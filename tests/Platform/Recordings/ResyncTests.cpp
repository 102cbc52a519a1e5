// The device's state after events were lost, and when the pad is opened with
// fingers on it, on recorded two-finger streams: what follows is read as it
// happened, in the slots it happened in.

#include "tests/Platform/Recordings/EvdevRecording.h"
#include "tests/Platform/Recordings/RecordingPlayer.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

namespace lumaret::recordings {
namespace {

using multitouch::ContactFrame;

const std::string recordingsDir = LUMARET_RECORDINGS_DIR;

struct StreamCase {
    const char* name;
    const char* events;
};

// Recordings where a packet leaves a second finger's slot current and the next
// one goes on in it without naming it.
const StreamCase streams[] = {
    {"atlas palms", "chromiumos-touchpad-tests__atlas-1.0__palm-while-typing-2.first-1.32s.log"},
    {"rambi two-finger tap", "chromiumos-touchpad-tests__rambi-1.0__baseline__tap.log"},
    {"swanky two-finger tap", "chromiumos-touchpad-tests__swanky-elan-3.0__baseline__tap.log"},
};

using DownSet = std::set<std::tuple<std::int32_t, float, float>>;

DownSet downOf(const ContactFrame& frame) {
    DownSet down;
    for (const auto& record : frame.records)
        if (record.isDown())
            down.emplace(record.id, record.x, record.y);
    return down;
}

// The down contacts of every frame, by time (the last frame at a time wins).
std::map<double, DownSet> byTime(const std::vector<ContactFrame>& frames) {
    std::map<double, DownSet> out;
    for (const ContactFrame& frame : frames)
        out[frame.timestamp] = downOf(frame);
    return out;
}

// The first packet after which the current slot is not 0 while two contacts
// are down and the next packet's first slot event comes after events of that
// slot.
std::optional<std::size_t>
packetInSecondSlot(const std::vector<std::vector<input_event>>& packets) {
    int slot = 0;
    std::map<int, bool> down;
    for (std::size_t i = 0; i < packets.size(); ++i) {
        for (const input_event& event : packets[i]) {
            if (event.type != EV_ABS)
                continue;
            if (event.code == ABS_MT_SLOT)
                slot = event.value;
            else if (event.code == ABS_MT_TRACKING_ID)
                down[slot] = event.value >= 0;
        }
        const auto count =
            std::count_if(down.begin(), down.end(), [](auto& d) { return d.second; });
        if (slot == 0 || count < 2 || i + 1 >= packets.size())
            continue;
        for (const input_event& event : packets[i + 1]) {
            if (event.type != EV_ABS || event.code < ABS_MT_SLOT)
                continue;
            if (event.code != ABS_MT_SLOT)
                return i;
            break;
        }
    }
    return std::nullopt;
}

void expectSameFrom(double from, const PlayedRecording& whole, const PlayedRecording& disturbed) {
    const auto expected = byTime(whole.frames);
    std::size_t compared = 0;
    for (const ContactFrame& frame : disturbed.frames) {
        if (frame.timestamp < from)
            continue;
        const auto it = expected.find(frame.timestamp);
        if (it == expected.end())
            continue; // a heartbeat of its own
        EXPECT_EQ(downOf(frame), it->second) << "at " << frame.timestamp;
        ++compared;
    }
    EXPECT_GT(compared, 0u);
    ASSERT_FALSE(disturbed.frames.empty());
    EXPECT_EQ(disturbed.frames.back().hasDownContact(), whole.frames.back().hasDownContact());
}

TEST(RecordedResync, OpeningWithFingersDownTakesUpTheDevicesSlot) {
    for (const StreamCase& stream : streams) {
        SCOPED_TRACE(stream.name);
        std::string error;
        const auto recording =
            EvdevRecording::read(recordingsDir + "/" + stream.events, std::nullopt, error);
        ASSERT_TRUE(recording) << error;
        const auto packets = packetsOf(recording->events);
        const auto open = packetInSecondSlot(packets);
        ASSERT_TRUE(open);

        const PlayedRecording whole = play(*recording, {});
        PlayOptions options;
        options.openAtPacket = *open + 1;
        const PlayedRecording opened = play(*recording, {}, options);
        ASSERT_FALSE(opened.frames.empty());
        // The fingers already down start as new contacts, where they are.
        EXPECT_EQ(downOf(opened.frames.front()),
                  byTime(whole.frames).at(multitouch::timestampOf(packets[*open].back())));
        expectSameFrom(opened.frames.front().timestamp, whole, opened);
    }
}

TEST(RecordedResync, LostEventsAreMadeUpFromTheDevicesStateAndSlot) {
    for (const StreamCase& stream : streams) {
        SCOPED_TRACE(stream.name);
        std::string error;
        const auto recording =
            EvdevRecording::read(recordingsDir + "/" + stream.events, std::nullopt, error);
        ASSERT_TRUE(recording) << error;
        const auto packets = packetsOf(recording->events);
        const auto switched = packetInSecondSlot(packets);
        ASSERT_TRUE(switched);

        // The packets up to the one that leaves the second slot current are
        // lost, together with a few before it.
        PlayOptions options;
        options.firstLostPacket = *switched >= 2 ? *switched - 2 : 0;
        options.lostPackets = *switched - *options.firstLostPacket + 1;
        const PlayedRecording whole = play(*recording, {});
        const PlayedRecording disturbed = play(*recording, {}, options);
        expectSameFrom(multitouch::timestampOf(packets[*switched].back()), whole, disturbed);
    }
}

} // namespace
} // namespace lumaret::recordings

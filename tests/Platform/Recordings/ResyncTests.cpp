// The device's state after events were lost, and when the pad is opened with
// fingers on it, on recorded two-finger streams: what follows is read as it
// happened, in the slots it happened in.

#include "tests/Platform/Recordings/EvdevRecording.h"
#include "tests/Platform/Recordings/RecordingPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // By time as well: a resync may first end lost contacts in a frame of its
    // own at the same time.
    for (const auto& [timestamp, down] : byTime(disturbed.frames)) {
        if (timestamp < from)
            continue;
        const auto it = expected.find(timestamp);
        if (it == expected.end())
            continue; // a heartbeat of its own
        EXPECT_EQ(down, it->second) << "at " << timestamp;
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

        const PlayedRecording whole = play(*recording, systemQuirks());
        PlayOptions options;
        options.openAtPacket = *open + 1;
        const PlayedRecording opened = play(*recording, systemQuirks(), options);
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
        const PlayedRecording whole = play(*recording, systemQuirks());
        const PlayedRecording disturbed = play(*recording, systemQuirks(), options);
        expectSameFrom(multitouch::timestampOf(packets[*switched].back()), whole, disturbed);
    }
}

// Packets where a slot's contact lifts and the next where a contact lands in
// that slot, while no other finger is down.
std::vector<std::pair<std::size_t, std::size_t>>
liftsAndLandings(const std::vector<std::vector<input_event>>& packets) {
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    int slot = 0;
    std::map<int, bool> down;
    std::map<int, std::size_t> liftedAt;
    for (std::size_t i = 0; i < packets.size(); ++i) {
        for (const input_event& event : packets[i]) {
            if (event.type != EV_ABS)
                continue;
            if (event.code == ABS_MT_SLOT) {
                slot = event.value;
            } else if (event.code == ABS_MT_TRACKING_ID) {
                down[slot] = event.value >= 0;
                const bool alone = std::none_of(
                    down.begin(), down.end(), [&](auto& d) { return d.first != slot && d.second; });
                if (event.value < 0 && alone)
                    liftedAt[slot] = i;
                else if (event.value >= 0 && liftedAt.count(slot) && liftedAt[slot] < i && alone)
                    pairs.emplace_back(liftedAt[slot], i);
                if (event.value >= 0)
                    liftedAt.erase(slot);
            }
        }
    }
    return pairs;
}

struct SlideSummary {
    Edge edge;
    bool forward;
    bool operator==(const SlideSummary&) const = default;
};

std::vector<SlideSummary> slidesOf(const std::vector<GestureEvent>& events) {
    std::vector<std::pair<Edge, double>> slides;
    for (const GestureEvent& event : events) {
        if (event.kind == GestureEvent::Kind::slideBegan)
            slides.emplace_back(event.edge, 0);
        else if (event.kind == GestureEvent::Kind::slideMoved && !slides.empty())
            slides.back().second += event.delta;
    }
    std::vector<SlideSummary> out;
    for (const auto& [edge, movement] : slides)
        out.push_back({edge, movement > 0});
    return out;
}

TEST(RecordedResync, ALiftAndTheNextLandingLostTogetherLoseNoSlide) {
    std::string error;
    const auto recording = EvdevRecording::read(
        recordingsDir + "/evemu-devices__SynPS2_Synaptics_TouchPad.events",
        recordingsDir + "/evemu-devices__SynPS2_Synaptics_TouchPad.desc", error);
    ASSERT_TRUE(recording) << error;
    const auto packets = packetsOf(recording->events);
    const auto pairs = liftsAndLandings(packets);
    ASSERT_GT(pairs.size(), 10u);

    const auto whole = slidesOf(play(*recording, systemQuirks()).events);
    ASSERT_GT(whole.size(), 3u);
    for (const auto& [lift, landing] : pairs) {
        SCOPED_TRACE("lost packets " + std::to_string(lift) + "-" + std::to_string(landing));
        PlayOptions options;
        options.firstLostPacket = lift;
        options.lostPackets = landing - lift + 1;
        const auto disturbed = slidesOf(play(*recording, systemQuirks(), options).events);
        ASSERT_EQ(disturbed.size(), whole.size());
        EXPECT_EQ(disturbed, whole);
    }
}

} // namespace
} // namespace lumaret::recordings

/*
 * Checks what the key sender and the media-key press post and log. Each test installs a fake event
 * poster for its lifetime and a fresh shared effect log in a scratch folder, then compares the
 * posted events and the log's JSON lines with exact values. A final test without the fixture
 * counts heap allocations across repeated presses and scrolls.
 */
#include "App/System/KeySender.h"
#include "App/System/MediaKey.h"
#include "Platform/EventLog/EventLog.h"
#include "Platform/Input/FakeEventPoster.h"

#include "tests/Platform/Process/ScratchFolder.h"
#include "tests/Support/AllocationCount.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <limits>

namespace lumaret {
namespace {

// Every test posts into a fake poster and records into a fresh effect log.
class KeysTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so folder exists before logPath is formed from it
    // and poster exists before scope takes it. The destructor clears the shared log so a later
    // test never writes into this test's file.
    KeysTest() : scope(poster) { EventLog::setShared(std::make_shared<EventLog>(logPath)); }
    ~KeysTest() override { EventLog::setShared(nullptr); }

    // The log holds one JSON object per line, and each is parsed on its own.
    std::vector<nlohmann::json> logged() const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(logPath);
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    std::vector<SystemDefinedEvent> systemEvents() const {
        return poster->eventsOf<SystemDefinedEvent>();
    }

    testing::ScratchFolder folder;
    std::string logPath = folder / "effects.jsonl";
    std::shared_ptr<FakeEventPoster> poster = std::make_shared<FakeEventPoster>();
    ScopedEventPoster scope;
};

// shiftedKeyType places the key's number at bit 16 and above; for example, mute's 7 becomes 7 <<
// 16.
TEST_F(KeysTest, KeyTypesAreTheSystemsNumbersShifted) {
    const std::pair<MediaKey, std::uint32_t> table[] = {
        {MediaKey::soundUp, 0},
        {MediaKey::soundDown, 1},
        {MediaKey::brightnessUp, 2},
        {MediaKey::brightnessDown, 3},
        {MediaKey::mute, 7},
        {MediaKey::play, 16},
        {MediaKey::next, 17},
        {MediaKey::previous, 18},
        {MediaKey::illuminationUp, 21},
        {MediaKey::illuminationDown, 22},
    };
    for (const auto& [key, type] : table)
        EXPECT_EQ(shiftedKeyType(key), type << 16) << toString(key);
}

// Each press posts a key-down event and then a key-up event. A fine press differs only in the
// first field, which gains 0xA0000: 0xA00 becomes 0xA0A00.
TEST_F(KeysTest, NormalAndFinePressesDifferOnlyInTheirFlags) {
    press(MediaKey::soundUp, false);
    press(MediaKey::soundUp, true);
    const std::vector<SystemDefinedEvent> expected{
        {0xA00, 8, 0xA00, -1},
        {0xB00, 8, 0xB00, -1},
        {0xA0A00, 8, 0xA00, -1},
        {0xA0B00, 8, 0xB00, -1},
    };
    EXPECT_EQ(systemEvents(), expected);
}

TEST_F(KeysTest, KeyTypeAndStateSitInData1) {
    press(MediaKey::mute, false);
    press(MediaKey::illuminationDown, false);
    const auto events = systemEvents();
    ASSERT_EQ(events.size(), 4u);
    // Data1 holds the key type in bits 16 to 31 and the state in bits 8 to 15: 0x0A on the way
    // down and 0x0B on the way up. The low byte is zero, and data2 is always -1.
    const std::pair<int, int> typeAndState[] = {{7, 0x0A}, {7, 0x0B}, {22, 0x0A}, {22, 0x0B}};
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ((events[i].data1 >> 16) & 0xFFFF, typeAndState[i].first);
        EXPECT_EQ((events[i].data1 >> 8) & 0xFF, typeAndState[i].second);
        EXPECT_EQ(events[i].data1 & 0xFF, 0);
        EXPECT_EQ(events[i].data2, -1);
    }
}

// Each press logs two lines, down and then up, naming the key and carrying the fine flag of the
// press.
TEST_F(KeysTest, MediaKeyPressesAreLoggedByName) {
    press(MediaKey::soundUp, false);
    press(MediaKey::play, true);
    const std::vector<nlohmann::json> expected{
        {{"type", "mediaKey"}, {"key", "soundUp"}, {"down", true}, {"fine", false}},
        {{"type", "mediaKey"}, {"key", "soundUp"}, {"down", false}, {"fine", false}},
        {{"type", "mediaKey"}, {"key", "play"}, {"down", true}, {"fine", true}},
        {{"type", "mediaKey"}, {"key", "play"}, {"down", false}, {"fine", true}},
    };
    EXPECT_EQ(logged(), expected);
}

// A chord posts its key down and then up, and both events carry the same flags. A chord with every
// modifier off carries zero flags.
TEST_F(KeysTest, ChordsCarryTheirFlagsOnBothHalves) {
    const struct {
        KeyChord chord;
        std::uint64_t flags;
    } table[] = {
        {{KeyChord::right, true, true, false, false}, 0x140000},
        {{KeyChord::left, false, false, false, false}, 0},
        {{KeyChord::tab, false, true, false, true}, 0x60000},
        {{KeyChord::equal, true, false, true, false}, 0x180000},
    };
    for (const auto& row : table) {
        poster->events.clear();
        KeySender::press(row.chord);
        const std::vector<KeyboardEvent> expected{{row.chord.key, true, row.flags},
                                                  {row.chord.key, false, row.flags}};
        EXPECT_EQ(poster->eventsOf<KeyboardEvent>(), expected) << row.flags;
    }
}

// The log writes the key code and the flags as plain numbers, so 0x140000 appears as 1310720.
TEST_F(KeysTest, ChordsAreLoggedInTheirOwnNumbers) {
    KeySender::press({KeyChord::right, true, true, false, false});
    const std::vector<nlohmann::json> expected{
        {{"type", "key"}, {"vk", 124}, {"down", true}, {"flags", 1310720}},
        {{"type", "key"}, {"vk", 124}, {"down", false}, {"flags", 1310720}},
    };
    EXPECT_EQ(logged(), expected);
}

// A scroll of zero neither posts an event nor writes a log line.
TEST_F(KeysTest, ScrollingZeroPostsNothing) {
    KeySender::scroll(0);
    EXPECT_TRUE(poster->events.empty());
    EXPECT_TRUE(logged().empty());
}

// The posted delta is the negated pixel count, -5, while the log keeps the requested 5.
TEST_F(KeysTest, ScrollingPostsTheNegatedPixelsOnTheHorizontalWheel) {
    KeySender::scroll(5);
    EXPECT_EQ(poster->eventsOf<ScrollWheelEvent>(), (std::vector<ScrollWheelEvent>{{2, 0, -5, 0}}));
    EXPECT_EQ(logged(), (std::vector<nlohmann::json>{{{"type", "scroll"}, {"pixels", 5}}}));
}

// The pixel count is negated and then clamped to 32 bits. For example, 2^31 negates to -2^31,
// which is Limits32::min. In the other direction, -2^31 negates to 2^31, which is past the top and
// clamps to Limits32::max. Limits32::max itself negates to -Limits32::max, which fits as it is.
TEST_F(KeysTest, ScrollingBeyondThirtyTwoBitsSaturates) {
    using Limits32 = std::numeric_limits<std::int32_t>;
    using Limits64 = std::numeric_limits<std::int64_t>;
    const std::pair<std::int64_t, std::int32_t> table[] = {
        {Limits64::max(), Limits32::min()},          {Limits64::min(), Limits32::max()},
        {std::int64_t{1} << 31, Limits32::min()},    {-(std::int64_t{1} << 31), Limits32::max()},
        {-(std::int64_t{1} << 40), Limits32::max()}, {Limits32::max(), -Limits32::max()},
    };
    for (const auto& [pixels, delta] : table) {
        poster->events.clear();
        KeySender::scroll(pixels);
        EXPECT_EQ(poster->eventsOf<ScrollWheelEvent>(),
                  (std::vector<ScrollWheelEvent>{{2, 0, delta, 0}}))
            << pixels;
    }
}

TEST(KeysWithoutHeap, PressesChordsAndScrollStepsAreLoggedWithoutAllocating) {
    // A slide presses a key or scrolls at a frame: with the effect log on (the
    // replayed runs) as without it, that must not touch the heap once the log
    // is open.
    testing::ScratchFolder folder;
    ScopedEventPoster scope(std::make_shared<NullEventPoster>());
    EventLog::setShared(std::make_shared<EventLog>(folder / "effects.jsonl"));
    const KeyChord chord{KeyChord::right, true, true, false, false};
    // These first calls run before the counter starts, so any allocation made on first use falls
    // outside the counted frames.
    press(MediaKey::soundUp, false);
    KeySender::press(chord);
    KeySender::scroll(3);

    const testing::AllocationCount count;
    for (int frame = 0; frame < 20; ++frame) {
        // The loop alternates two keys and fine flags. Its scroll values run from -10 up to 9, so
        // they include the zero case that posts nothing.
        press(frame % 2 == 0 ? MediaKey::soundUp : MediaKey::brightnessDown, frame % 3 == 0);
        KeySender::press(chord);
        KeySender::scroll(frame - 10);
    }
    EXPECT_EQ(count.made(), 0u);
    // The shared log is cleared before the scratch folder goes out of scope.
    EventLog::setShared(nullptr);
}

} // namespace
} // namespace lumaret

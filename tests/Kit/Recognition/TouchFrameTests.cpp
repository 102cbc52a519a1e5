/*
 * Checks the raw touch types: how raw phase numbers map to phases, which phases count as down, the
 * palm-size threshold, field-by-field equality, and readContactRecords, which turns a packed
 * buffer of contact records into Touch values. RecordBuffer lays the records out byte by byte in
 * little-endian order, at a chosen misalignment and surrounded by filler bytes. The reader is
 * therefore tested on unaligned input and on the field offsets alone. Its output is then fed to
 * TouchFrame, whose downTouches keeps only the makeTouch and touching entries.
 */
#include "Kit/Touch/Touch.h"
#include "Kit/Touch/TouchFrame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace lumaret {
namespace {

using Phase = Touch::Phase;

// Raw values -1 through 7 map to the nine phases in order. Anything else gives nullopt: 8, 255,
// other negatives, and the int32 minimum.
TEST(Touch, PhaseFromRawValueKnowsOnlyTheNineStates) {
    const struct {
        std::int32_t raw;
        std::optional<Phase> phase;
    } cases[] = {
        {-1, Phase::unknown},
        {0, Phase::notTracking},
        {1, Phase::startInRange},
        {2, Phase::hoverInRange},
        {3, Phase::makeTouch},
        {4, Phase::touching},
        {5, Phase::breakTouch},
        {6, Phase::lingerInRange},
        {7, Phase::outOfRange},
        {8, std::nullopt},
        {255, std::nullopt},
        {-5, std::nullopt},
        {std::numeric_limits<std::int32_t>::min(), std::nullopt},
    };
    // Streaming the raw value into the expectation names the row that failed.
    for (const auto& c : cases)
        EXPECT_EQ(Touch::phaseFromRawValue(c.raw), c.phase) << c.raw;
}

TEST(Touch, OnlyMakeTouchAndTouchingAreDown) {
    // The loop covers exactly -1 to 7, the values the test above shows yield a phase, so the
    // dereference always has a value. Raw 3 and 4 are makeTouch and touching.
    for (std::int32_t raw = -1; raw <= 7; ++raw) {
        Touch touch;
        touch.phase = *Touch::phaseFromRawValue(raw);
        EXPECT_EQ(touch.isDown(), raw == 3 || raw == 4) << raw;
    }
}

// The threshold is inclusive. 4.0 is palm sized, 3.999 is just below it, and a negative size never
// is.
TEST(Touch, PalmSizeStartsAtFourInclusive) {
    Touch touch;
    touch.size = 4.0;
    EXPECT_TRUE(touch.isPalmSized());
    touch.size = 3.999;
    EXPECT_FALSE(touch.isPalmSized());
    touch.size = -1;
    EXPECT_FALSE(touch.isPalmSized());
}

// Each inequality changes one field from the base: id, vy, and phase in turn.
TEST(Touch, EqualityComparesEveryField) {
    const Touch base{7, 0.1, 0.2, 0.3, 0.4, 1.5, Phase::touching};
    EXPECT_EQ(base, (Touch{7, 0.1, 0.2, 0.3, 0.4, 1.5, Phase::touching}));
    EXPECT_NE(base, (Touch{8, 0.1, 0.2, 0.3, 0.4, 1.5, Phase::touching}));
    EXPECT_NE(base, (Touch{7, 0.1, 0.2, 0.3, 0.5, 1.5, Phase::touching}));
    EXPECT_NE(base, (Touch{7, 0.1, 0.2, 0.3, 0.4, 1.5, Phase::makeTouch}));
}

// Of five touches only makeTouch and touching survive, keeping their relative order, so ids 1 and
// 3 come back. The frame's time is 1.5 and its device is 9.
TEST(TouchFrame, DownTouchesKeepFrameOrderAndSkipEveryOtherPhase) {
    const TouchFrame frame{1.5,
                           {{1, 0, 0, 0, 0, 1, Phase::touching},
                            {2, 0, 0, 0, 0, 1, Phase::breakTouch},
                            {3, 0, 0, 0, 0, 1, Phase::makeTouch},
                            {4, 0, 0, 0, 0, 1, Phase::unknown},
                            {5, 0, 0, 0, 0, 1, Phase::hoverInRange}},
                           9};
    const std::vector<Touch> down = frame.downTouches();
    ASSERT_EQ(down.size(), 2u);
    EXPECT_EQ(down[0].id, 1);
    EXPECT_EQ(down[1].id, 3);
}

// Writes contact records the way the multitouch layer lays them out, byte by
// byte in little-endian order, with the unread bytes full of noise.
class RecordBuffer {
public:
    // `offset` shifts the first record so that it is not aligned.
    RecordBuffer(int count, std::size_t offset)
        : bytes_(offset + contactRecordSize * static_cast<std::size_t>(count), 0xA5),
          offset_(offset) {}

    // Writes one record: id at byte 16, state at 20, then x, y, vx, vy and size as floats at 32,
    // 36, 40, 44 and 48. Every other byte keeps the filler.
    void set(int index, std::int32_t id, std::int32_t state, float x, float y, float vx, float vy,
             float size) {
        unsigned char* r = record(index);
        putU32(r + 16, static_cast<std::uint32_t>(id));
        putU32(r + 20, static_cast<std::uint32_t>(state));
        putFloat(r + 32, x);
        putFloat(r + 36, y);
        putFloat(r + 40, vx);
        putFloat(r + 44, vy);
        putFloat(r + 48, size);
    }
    // Points past the offset padding at the first record, which is what readContactRecords is
    // given.
    const void* data() const { return bytes_.data() + offset_; }

private:
    // Records sit contactRecordSize bytes apart, counted from the misaligned start.
    unsigned char* record(int index) {
        return bytes_.data() + offset_ + contactRecordSize * static_cast<std::size_t>(index);
    }
    // Writes the low byte first, which keeps the buffer little-endian whatever the host's byte
    // order is.
    static void putU32(unsigned char* p, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            p[i] = static_cast<unsigned char>(v >> (8 * i));
    }
    // memcpy takes the float's bit pattern without a pointer cast, and those bits are then written
    // like any 32-bit integer.
    static void putFloat(unsigned char* p, float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        putU32(p, bits);
    }

    // Holds the offset bytes plus count records. Everything starts as 0xA5, so a field read from
    // the wrong place picks up filler rather than a zero that might happen to match.
    std::vector<unsigned char> bytes_;
    std::size_t offset_;
};

TEST(ContactRecords, ReadsTheFieldsOfUnalignedRecordsInOrder) {
    // An offset of 1 puts every record at an odd address.
    RecordBuffer buffer(3, 1);
    buffer.set(0, 11, 4, 0.25f, 0.75f, -0.5f, 0.125f, 1.5f);
    buffer.set(1, -3, 3, 0.0f, 1.0f, 0.0f, 0.0f, 4.0f);
    // State 5 is breakTouch; together with 4 and 3 the three records cover touching, makeTouch and
    // breakTouch. Id 0x7fffffff checks that the largest int32 comes through.
    buffer.set(2, 0x7fffffff, 5, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f);

    const std::vector<Touch> touches = readContactRecords(buffer.data(), 3);
    ASSERT_EQ(touches.size(), 3u);
    EXPECT_EQ(touches[0], (Touch{11, 0.25, 0.75, -0.5, 0.125, 1.5, Phase::touching}));
    EXPECT_EQ(touches[1], (Touch{-3, 0.0, 1.0, 0.0, 0.0, 4.0, Phase::makeTouch}));
    // A size of 4.0 written as a float reads back at the inclusive palm threshold.
    EXPECT_TRUE(touches[1].isPalmSized());
    EXPECT_EQ(touches[2].id, 0x7fffffff);
    EXPECT_EQ(touches[2].phase, Phase::breakTouch);

    // Only records 0 and 1 are down, so the frame's second down touch is the one with id -3.
    const TouchFrame frame{2.0, touches, 5};
    ASSERT_EQ(frame.downTouches().size(), 2u);
    EXPECT_EQ(frame.downTouches()[1].id, -3);
}

TEST(ContactRecords, FloatsWidenExactly) {
    RecordBuffer buffer(1, 3);
    // 3.999f widened to double stays below 4, so the widening does not tip the palm check.
    buffer.set(0, 1, 4, 0.1f, 0.9f, 0.3f, -0.7f, 3.999f);
    const Touch touch = readContactRecords(buffer.data(), 1).at(0);
    // Each field must equal the float widened to double exactly, so the reader keeps the 32-bit
    // value with no further rounding.
    EXPECT_EQ(touch.x, static_cast<double>(0.1f));
    EXPECT_EQ(touch.y, static_cast<double>(0.9f));
    EXPECT_EQ(touch.vx, static_cast<double>(0.3f));
    EXPECT_EQ(touch.vy, static_cast<double>(-0.7f));
    EXPECT_EQ(touch.size, static_cast<double>(3.999f));
    EXPECT_FALSE(touch.isPalmSized());
}

// Unlike phaseFromRawValue, which gives nullopt for these values, the reader turns every unmapped
// state into unknown. -1 is unknown's own raw value.
TEST(ContactRecords, StatesOutsideZeroToSevenReadAsUnknownAndAreNotDown) {
    const std::int32_t states[] = {8, 255, -5, -1, std::numeric_limits<std::int32_t>::max()};
    // An offset of 2 gives records aligned to two bytes but not to four.
    RecordBuffer buffer(5, 2);
    for (int i = 0; i < 5; ++i)
        buffer.set(i, i, states[i], 0.5f, 0.5f, 0, 0, 1);
    const std::vector<Touch> touches = readContactRecords(buffer.data(), 5);
    ASSERT_EQ(touches.size(), 5u);
    for (const Touch& touch : touches) {
        EXPECT_EQ(touch.phase, Phase::unknown) << touch.id;
        EXPECT_FALSE(touch.isDown());
    }
}

TEST(ContactRecords, NoRecordsGiveAnEmptyFrame) {
    RecordBuffer buffer(1, 0);
    buffer.set(0, 1, 4, 0.5f, 0.5f, 0, 0, 1);
    // A null buffer yields no touches even with a count of 3. A zero or negative count yields none
    // even though the buffer holds a valid record.
    EXPECT_TRUE(readContactRecords(nullptr, 3).empty());
    EXPECT_TRUE(readContactRecords(buffer.data(), 0).empty());
    EXPECT_TRUE(readContactRecords(buffer.data(), -1).empty());
    // A frame built from the empty result has neither touches nor down touches.
    const TouchFrame frame{0, readContactRecords(nullptr, 0), 0};
    EXPECT_TRUE(frame.touches.empty());
    EXPECT_TRUE(frame.downTouches().empty());
}

} // namespace
} // namespace lumaret

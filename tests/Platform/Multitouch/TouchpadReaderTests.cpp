/*
 * Checks profileOf, which reads a libevdev device description into a TouchpadProfile or into a
 * refusal message, and TouchpadReader, which turns the device's events into ContactFrames passed
 * to an Emit callback. Pads are built with libevdev_new and enabled event codes, with no kernel
 * device behind them, and FakeEvdevEvents feeds them events. begin reports contacts already down,
 * read takes queued events up to each report, and heartbeat repeats the contacts. Frames and
 * heartbeats share one timestamp clock that is kept from going back.
 */
#include "Platform/Multitouch/FakeEvdevEvents.h"
#include "Platform/Multitouch/TouchpadProfile.h"
#include "Platform/Multitouch/TouchpadReader.h"

#include <libevdev/libevdev.h>

#include <gtest/gtest.h>

#include <memory>
#include <variant>

namespace lumaret::multitouch {
namespace {

struct LibevdevDeleter {
    void operator()(libevdev* device) const { libevdev_free(device); }
};
using Evdev = std::unique_ptr<libevdev, LibevdevDeleter>;

// A two-slot pad of 1000 x 500 units, described without a kernel device.
Evdev makePad(int xResolution = 10, int yResolution = 10, bool semi = false, bool slots = true) {
    Evdev device(libevdev_new());
    libevdev_set_name(device.get(), "Test Pad");
    // Resolution is in units per millimetre: 1000 units at 10 per mm make 100 mm wide, and 500
    // make 50 mm high.
    const input_absinfo x{0, 0, 1000, 0, 0, xResolution};
    const input_absinfo y{0, 0, 500, 0, 0, yResolution};
    // A slot maximum of 1 gives two slots.
    const input_absinfo slot{0, 0, 1, 0, 0, 0};
    const input_absinfo tracking{0, 0, 65535, 0, 0, 0};
    const input_absinfo pressure{0, 0, 255, 0, 0, 0};
    libevdev_enable_event_code(device.get(), EV_ABS, ABS_MT_POSITION_X, &x);
    libevdev_enable_event_code(device.get(), EV_ABS, ABS_MT_POSITION_Y, &y);
    libevdev_enable_event_code(device.get(), EV_ABS, ABS_PRESSURE, &pressure);
    // Without slots the pad reports contacts the way protocol A does, which profileOf refuses.
    if (slots) {
        libevdev_enable_event_code(device.get(), EV_ABS, ABS_MT_SLOT, &slot);
        libevdev_enable_event_code(device.get(), EV_ABS, ABS_MT_TRACKING_ID, &tracking);
    }
    if (semi)
        libevdev_enable_property(device.get(), INPUT_PROP_SEMI_MT);
    return device;
}

input_event event(double time, std::uint16_t type, std::uint16_t code, std::int32_t value) {
    input_event e{};
    e.input_event_sec = static_cast<long>(time);
    // Splits seconds into whole seconds and rounded microseconds, so 10.0105 becomes 10 s and
    // 10500 µs.
    e.input_event_usec = static_cast<long>((time - static_cast<long>(time)) * 1e6 + 0.5);
    e.type = type;
    e.code = code;
    e.value = value;
    return e;
}
input_event abs(double time, std::uint16_t code, std::int32_t value) {
    return event(time, EV_ABS, code, value);
}
input_event report(double time) {
    return event(time, EV_SYN, SYN_REPORT, 0);
}

// If profileOf refuses, the expectation fails, and std::get then throws because the variant holds
// the message.
TouchpadProfile profileOfPad(const libevdev* device, const TouchpadQuirks& quirks = {}) {
    auto profiled = profileOf(device, quirks);
    EXPECT_TRUE(std::holds_alternative<TouchpadProfile>(profiled));
    return std::get<TouchpadProfile>(profiled);
}

struct Collected {
    std::vector<ContactFrame> frames;
    TouchpadReader::Emit emit() {
        // Each frame is copied when emitted, so later frames cannot change the ones already
        // collected.
        return [this](const ContactFrame& frame) {
            frames.push_back(frame);
        };
    }
};

TEST(TouchpadProfile, OpensSemiMultitouchPadsAndRefusesTruthfully) {
    const Evdev semi = makePad(10, 10, true);
    const auto opened = profileOf(semi.get(), {});
    ASSERT_TRUE(std::holds_alternative<TouchpadProfile>(opened));
    EXPECT_TRUE(std::get<TouchpadProfile>(opened).semiMultitouch);
    // The slot maximum of 1 gives a slot count of 2 for the semi-multitouch pad too.
    EXPECT_EQ(std::get<TouchpadProfile>(opened).axes.slotCount, 2);

    const Evdev protocolA = makePad(10, 10, false, false);
    const auto refused = profileOf(protocolA.get(), {});
    ASSERT_TRUE(std::holds_alternative<std::string>(refused));
    EXPECT_EQ(std::get<std::string>(refused),
              "it reports multitouch contacts without slots (protocol A), which are not read");
}

TEST(TouchpadProfile, SizeComesFromResolutionThenQuirksThenTheSmallPad) {
    TouchpadQuirks hints;
    hints.resolutionHint = std::pair(20.0, 25.0);
    hints.sizeHintMM = std::pair(90.0, 45.0);
    TouchpadQuirks sizeOnly;
    sizeOnly.sizeHintMM = std::pair(90.0, 45.0);

    const Evdev measured = makePad(10, 10);
    const Evdev unmeasured = makePad(0, 0);
    struct Case {
        const libevdev* device;
        TouchpadQuirks quirks;
        std::int32_t width, height;
        // Measured resolution: 1000/10 is 100 mm, kept as 10000, and 500/10 gives 5000. A
        // resolution hint of 20x25 gives 1000/20 = 50 mm and 500/25 = 20 mm, so 5000 by 2000. A
        // size hint of 90x45 mm is used directly. With no hint, a fixed 6900 by 5000 is assumed.
        TouchpadProfile::SizeSource source;
    } cases[] = {
        {measured.get(), hints, 10000, 5000, TouchpadProfile::SizeSource::resolution},
        {unmeasured.get(), hints, 5000, 2000, TouchpadProfile::SizeSource::resolutionHint},
        {unmeasured.get(), sizeOnly, 9000, 4500, TouchpadProfile::SizeSource::sizeHint},
        {unmeasured.get(), {}, 6900, 5000, TouchpadProfile::SizeSource::assumed},
    };
    for (const Case& c : cases) {
        const TouchpadProfile profile = profileOfPad(c.device, c.quirks);
        EXPECT_EQ(profile.width, c.width);
        EXPECT_EQ(profile.height, c.height);
        EXPECT_EQ(profile.sizeSource, c.source);
    }
}

TEST(TouchpadReader, FramesAndHeartbeatsShareOneClockThatNeverGoesBack) {
    const Evdev pad = makePad();
    FakeEvdevEvents source(pad.get());
    TouchpadReader reader(pad.get(), profileOfPad(pad.get()).axes, true);
    Collected out;
    reader.begin(10.0, out.emit());
    EXPECT_TRUE(out.frames.empty()); // nothing on the pad

    source.push({abs(10.0, ABS_MT_TRACKING_ID, 1), abs(10.0, ABS_MT_POSITION_X, 100),
                 abs(10.0, ABS_MT_POSITION_Y, 100), report(10.0)});
    // With monotonic event times, this frame is stamped 10.0, the event's time, not 10.001, when
    // it was read.
    reader.read(source, 10.001, out.emit());
    ASSERT_EQ(reader.heartbeatDue(), 10.0 + TouchpadReader::heartbeatInterval);
    // The heartbeat at 10.0105 moves the clock to that time.
    reader.heartbeat(10.0105, out.emit());
    // An event of 10.0105 read only now, later than the heartbeat was sent.
    source.push({abs(10.004, ABS_MT_POSITION_X, 110), report(10.004)});
    reader.read(source, 10.011, out.emit());

    ASSERT_EQ(out.frames.size(), 3u);
    EXPECT_DOUBLE_EQ(out.frames[0].timestamp, 10.0);
    EXPECT_DOUBLE_EQ(out.frames[1].timestamp, 10.0105);
    // The move happened at 10.004 but is read after the heartbeat, so its frame takes 10.0105
    // rather than going back in time. x 110 of 1000 becomes 0.11.
    EXPECT_DOUBLE_EQ(out.frames[2].timestamp, 10.0105);
    EXPECT_FLOAT_EQ(out.frames[2].records[0].x, 0.11f);
}

TEST(TouchpadReader, WithoutMonotonicEventTimesFramesAreStampedWhenRead) {
    const Evdev pad = makePad();
    FakeEvdevEvents source(pad.get());
    // false means event times are not monotonic, so frames take the read time passed in.
    TouchpadReader reader(pad.get(), profileOfPad(pad.get()).axes, false);
    Collected out;
    source.push({abs(1.7e9, ABS_MT_TRACKING_ID, 1), report(1.7e9)});
    reader.read(source, 55.5, out.emit());
    ASSERT_EQ(out.frames.size(), 1u);
    EXPECT_DOUBLE_EQ(out.frames[0].timestamp, 55.5);
}

TEST(TouchpadReader, AfterADropTheLiftThatFollowsEndsTheRightContact) {
    const Evdev pad = makePad();
    FakeEvdevEvents source(pad.get());
    TouchpadReader reader(pad.get(), profileOfPad(pad.get()).axes, true);
    Collected out;
    source.push({abs(1.00, ABS_MT_TRACKING_ID, 1), abs(1.00, ABS_MT_POSITION_X, 100),
                 abs(1.00, ABS_MT_POSITION_Y, 100), report(1.00)});
    reader.read(source, 1.00, out.emit());

    // Lost: a second finger lands in slot 1, which stays the current slot.
    source.push({abs(1.01, ABS_MT_SLOT, 1), abs(1.01, ABS_MT_TRACKING_ID, 2),
                 abs(1.01, ABS_MT_POSITION_X, 800), abs(1.01, ABS_MT_POSITION_Y, 400),
                 report(1.01)});
    // The queue overflows, so the second finger's events are lost and the reader must rebuild its
    // state from the device.
    source.overflow();
    reader.read(source, 1.02, out.emit());
    ASSERT_EQ(out.frames.size(), 2u);
    // The rebuilt frame is stamped with the read time 1.02 and shows the second finger as a new
    // contact.
    EXPECT_DOUBLE_EQ(out.frames[1].timestamp, 1.02);
    ASSERT_EQ(out.frames[1].records.size(), 2u);
    EXPECT_EQ(out.frames[1].records[1].id, 2);
    EXPECT_EQ(out.frames[1].records[1].state, stateMakeTouch);

    // The kernel names no slot: the lift is slot 1's, the second finger's.
    source.push({abs(1.03, ABS_MT_TRACKING_ID, -1), report(1.03)});
    // A tracking id of -1 with no slot event applies to the current slot, slot 1, so finger 2
    // lifts while finger 1 keeps Touching.
    reader.read(source, 1.03, out.emit());
    ASSERT_EQ(out.frames.size(), 3u);
    ASSERT_EQ(out.frames[2].records.size(), 2u);
    EXPECT_EQ(out.frames[2].records[0].id, 1);
    EXPECT_EQ(out.frames[2].records[0].state, stateTouching);
    EXPECT_EQ(out.frames[2].records[1].id, 2);
    EXPECT_EQ(out.frames[2].records[1].state, stateBreakTouch);
}

TEST(TouchpadReader, OpenedWithFingersDownStartsFromTheDevicesSlotAndContacts) {
    const Evdev pad = makePad();
    FakeEvdevEvents source(pad.get());
    source.push({abs(1.00, ABS_MT_TRACKING_ID, 1), abs(1.00, ABS_MT_POSITION_X, 100),
                 abs(1.00, ABS_MT_SLOT, 1), abs(1.00, ABS_MT_TRACKING_ID, 2),
                 abs(1.00, ABS_MT_POSITION_X, 900), report(1.00)});
    // settle applies the queued events to the libevdev state before the reader exists, so both
    // fingers are already down when it opens.
    source.settle();
    TouchpadReader reader(pad.get(), profileOfPad(pad.get()).axes, true);
    Collected out;
    // begin reports both contacts as just landed.
    reader.begin(2.0, out.emit());
    ASSERT_EQ(out.frames.size(), 1u);
    ASSERT_EQ(out.frames[0].records.size(), 2u);
    EXPECT_EQ(out.frames[0].records[0].state, stateMakeTouch);
    EXPECT_EQ(out.frames[0].records[1].state, stateMakeTouch);

    source.push({abs(2.01, ABS_MT_POSITION_X, 950), report(2.01)});
    reader.read(source, 2.01, out.emit());
    ASSERT_EQ(out.frames.size(), 2u);
    // The move names no slot, so it applies to slot 1, the device's current slot: x becomes
    // 950/1000 = 0.95, and slot 0 keeps 100/1000 = 0.1.
    EXPECT_FLOAT_EQ(out.frames[1].records[0].x, 0.1f);
    EXPECT_FLOAT_EQ(out.frames[1].records[1].x, 0.95f);
}

} // namespace
} // namespace lumaret::multitouch

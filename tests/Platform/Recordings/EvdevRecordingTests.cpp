/*
 * Tests of the recording reader. One table holds the same small pad and its two events in each
 * format the reader takes: an evemu pair, a ChromeOS log and a libinput record quoted in a mail.
 * The first test parses each one, checks the device fields and the events, and checks the libevdev
 * device built from them. The second test checks that a text with no device, a text with no
 * events, and a text with an unreadable event line are each refused.
 */
#include "tests/Platform/Recordings/EvdevRecording.h"

#include <libevdev/libevdev.h>

#include <gtest/gtest.h>

namespace lumaret::recordings {
namespace {

// One way of writing the shared pad: a label for the trace, the events text, and an optional
// separate description.
struct FormatCase {
    const char* name;
    const char* events;
    const char* description; // nullptr: none
};

// The same small device and event in each format the recordings come in.
const FormatCase formats[] = {
    {"evemu with a separate description", "E: 12.000500 0003 0039 7\nE: 12.000500 0000 0000 0\n",
     "N: Some Pad\nI: 0011 0002 0007 01b1\nP: 08 00 00 00 00 00 00 00\n"
     "B: 01 00 00 00 00 00 00 00 00\nB: 01 00 00 00 00 00 00 00 00\n"
     "B: 01 00 00 00 00 00 00 00 00\nB: 01 00 00 00 00 00 00 00 00\n"
     "B: 01 00 00 00 00 00 00 00 00\nB: 01 00 04 00 00 00 00 00 00\n"
     "A: 2f 0 1 0 0\nA: 35 10 1010 0 0\nA: 36 0 500 0 0 12\nA: 39 0 65535 0 0\n"},
    {"ChromeOS log",
     "# device: Some Pad\n# key: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
     "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 04 00 00\n"
     "# prp: 08 00 00 00 00 00 00 00\n# absinfo: 47 0 1 0 0 0\n# absinfo: 53 10 1010 0 0 0\n"
     "# absinfo: 54 0 500 0 0 12\n# absinfo: 57 0 65535 0 0 0\n"
     "E: 12.000500 0003 0039 7\nE: 12.000500 0000 0000 0\n",
     nullptr},
    {"libinput record quoted in a mail",
     "> version: 1\n> ndevices: 1\n> devices:\n> - node: /dev/input/event14\n>   evdev:\n"
     ">     # Name: Some Pad\n>     name: \"Some Pad\"\n>     id: [17, 2, 7, 433]\n"
     ">     codes:\n>       0: [0, 1] # EV_SYN\n>       1: [330] # EV_KEY\n"
     ">       3: [47, 53, 54, 57] # EV_ABS\n>     absinfo:\n>       47: [0, 1, 0, 0, 0]\n"
     ">       53: [10, 1010, 0, 0, 0]\n>       54: [0, 500, 0, 0, 12]\n"
     ">       57: [0, 65535, 0, 0, 0]\n>     properties: [3]\n>   udev:\n>     properties:\n"
     ">     - ID_INPUT_TOUCHPAD_INTEGRATION=internal\n>   events:\n>   - evdev:\n"
     ">     - [ 12,    500,   3,  57,     7] # EV_ABS / ABS_MT_TRACKING_ID 7\n"
     ">     - [ 12,    500,   0,   0,     0] # ---- SYN_REPORT (0) ---- +0ms\n",
     nullptr},
};

// Every format must give the same result, so one set of checks covers all three.
TEST(EvdevRecording, ReadsEachFormatIntoTheSameDeviceAndEvents) {
    for (const FormatCase& format : formats) {
        SCOPED_TRACE(format.name);
        std::string error;
        const auto recording = EvdevRecording::parse(
            format.events,
            format.description ? std::optional<std::string_view>(format.description) : std::nullopt,
            error);
        // ASSERT returns from the whole test, so a format that fails to parse also leaves the
        // formats after it unchecked.
        ASSERT_TRUE(recording) << error;
        const RecordedDevice& device = recording->device;
        EXPECT_EQ(device.name, "Some Pad");
        // The libinput case lists property 3, which is INPUT_PROP_SEMI_MT; the other two formats
        // must give the same bit from their property masks.
        EXPECT_TRUE(device.properties.test(INPUT_PROP_SEMI_MT));
        ASSERT_EQ(device.axes.count(ABS_MT_POSITION_X), 1u);
        EXPECT_EQ(device.axes.at(ABS_MT_POSITION_X).minimum, 10);
        EXPECT_EQ(device.axes.at(ABS_MT_POSITION_X).maximum, 1010);
        EXPECT_EQ(device.axes.at(ABS_MT_POSITION_Y).resolution, 12);
        ASSERT_EQ(recording->events.size(), 2u);
        // The evemu and ChromeOS time 12.000500 and the libinput pair [12, 500] must both become
        // 12 s and 500 µs.
        EXPECT_EQ(recording->events[0].input_event_sec, 12);
        EXPECT_EQ(recording->events[0].input_event_usec, 500);
        EXPECT_EQ(recording->events[0].code, ABS_MT_TRACKING_ID);
        EXPECT_EQ(recording->events[0].value, 7);

        // The built device is checked too, because the player builds the pad from it; it is freed
        // by hand because no deleter owns it here.
        libevdev* evdev = device.makeLibevdev();
        // The slot axis (code 47) runs from 0 to 1, so libevdev gives two slots.
        EXPECT_EQ(libevdev_get_num_slots(evdev), 2);
        EXPECT_TRUE(libevdev_has_event_code(evdev, EV_KEY, BTN_TOUCH));
        libevdev_free(evdev);
    }
}

// The first text has events but no device. The second has a device but no events. The third has an
// event line whose type "zz" is not hex.
TEST(EvdevRecording, RefusesTextsWithoutADeviceOrEvents) {
    std::string error;
    EXPECT_FALSE(EvdevRecording::parse("E: 1.000000 0000 0000 0\n", std::nullopt, error));
    EXPECT_FALSE(EvdevRecording::parse("A: 35 0 10 0 0\n", std::nullopt, error));
    EXPECT_FALSE(EvdevRecording::parse("A: 35 0 10 0 0\nE: 1.0 zz 0000 0\n", std::nullopt, error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

} // namespace
} // namespace lumaret::recordings

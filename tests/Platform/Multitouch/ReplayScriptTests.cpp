/*
 * Checks that ReplayScript turns text of one JSON object per line into declared devices and timed
 * frames of touch records, and that it stops with a line-numbered error at the first line it
 * refuses while keeping everything read before that line. parse takes the text itself. read takes
 * a file path, refuses anything that is not a regular file, and reads the file line by line,
 * refusing an over-long line. All device lines must come before the first frame, and each frame
 * must name a device already declared.
 */
#include "Platform/Multitouch/ReplayScript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace lumaret::multitouch {
namespace {

// Two device lines that open most scripts here. The first gives every field. The second has the
// largest 64-bit id and only a width. Frames that name device 1 or that large id are accepted
// after them.
const std::string devices =
    R"({"device":{"id":1,"builtIn":true,"widthMM":157.8,"heightMM":97.8,"family":0}})"
    "\n"
    R"({"device":{"id":18446744073709551615,"builtIn":false,"widthMM":160}})"
    "\n";

TEST(ReplayScript, ReadsDevicesAndFramesWithTheirDefaults) {
    // The blank line and the line starting with # are passed over and add no frame, so the three
    // JSON frames give exactly three frames.
    const auto script = ReplayScript::parse(
        devices + "\n# a comment\n" +
        R"({"t":0.008,"device":1,"touches":[{"id":3,"state":4,"x":0.97,"y":0.40,"size":1.0}]})"
        "\n"
        R"({"t":0.5,"device":18446744073709551615,"touches":[{"id":-1,"state":3,"x":0,"y":1,"vx":0.5,"vy":-0.25}]})"
        "\n"
        R"({"t":0.6,"device":1,"touches":[]})");
    // On failure the message is streamed into the assertion, so the refused line shows in the test
    // output.
    ASSERT_FALSE(script.error) << *script.error;

    ASSERT_EQ(script.devices.size(), 2u);
    // Sizes are kept in hundredths of a millimetre: 157.8 becomes 15780 and 97.8 becomes 9780.
    EXPECT_EQ(script.devices[0], (ReplayDevice{1, true, 15780, 9780, 0, std::nullopt}));
    // Only one side known: the size is unknown.
    EXPECT_EQ(script.devices[1], (ReplayDevice{18446744073709551615ull, false, 16000, std::nullopt,
                                               std::nullopt, std::nullopt}));

    ASSERT_EQ(script.frames.size(), 3u);
    EXPECT_DOUBLE_EQ(script.frames[0].time, 0.008);
    // Missing vx and vy read as 0. The explicit size of 1.0 is kept.
    EXPECT_EQ(script.frames[0].records,
              (std::vector<ContactRecord>{{3, 4, 0.97f, 0.40f, 0.0f, 0.0f, 1.0f}}));
    EXPECT_EQ(script.frames[1].device, 18446744073709551615ull);
    // Frame 1 gives no size, and the size still comes out as 1.0, so 1.0 is the default. An id of
    // -1 is accepted.
    EXPECT_EQ(script.frames[1].records,
              (std::vector<ContactRecord>{{-1, 3, 0.0f, 1.0f, 0.5f, -0.25f, 1.0f}}));
    EXPECT_TRUE(script.frames[2].records.empty());
    // framesOf keeps only the frames of the given device: frames 0 and 2 of device 1, not frame 1
    // of the large id.
    EXPECT_EQ(script.framesOf(1).size(), 2u);
}

TEST(ReplayScript, StopsAtTheFirstLineItCannotTake) {
    const std::string frame =
        R"({"t":0,"device":1,"touches":[{"id":1,"state":3,"x":0.5,"y":0.5}]})";
    // Builds one frame with 33 touches, more than a frame may hold.
    std::string manyTouches = R"({"t":0,"device":1,"touches":[)";
    for (int i = 0; i < 33; ++i)
        manyTouches += std::string(i ? "," : "") + R"({"id":1,"state":4,"x":0,"y":0})";
    manyTouches += "]}";
    std::string manyDevices;
    for (int i = 1; i <= 17; ++i)
        manyDevices +=
            R"({"device":{"id":)" + std::to_string(100 + i) + R"(,"builtIn":true}})" + "\n";

    struct Case {
        std::string bad;
        std::string reason;
    };
    // 1e999 is rejected by the JSON parser itself. 1e300 parses, and then the check on x refuses
    // it, as it refuses the quoted "0.5". An id of 4294967296 (2^32) is outside the id's integer
    // range, and 3.5 is not an integer.
    const Case cases[] = {
        {"not json", "not valid JSON"},
        {"[1,2]", "not a JSON object"},
        {R"({"t":NaN,"device":1,"touches":[]})", "not valid JSON"},
        {R"({"t":0,"device":1,"touches":[{"id":1,"state":4,"x":1e999,"y":0}]})", "not valid JSON"},
        {R"({"t":0,"device":1,"touches":[{"id":1,"state":4,"x":1e300,"y":0}]})",
         "x not a finite number"},
        {R"({"t":0,"device":1,"touches":[{"id":1,"state":4,"x":"0.5","y":0}]})",
         "x not a finite number"},
        {R"({"t":0,"device":1,"touches":[{"id":1,"state":4,"x":0.5}]})", "touch without y"},
        {R"({"t":0,"device":1,"touches":[{"id":4294967296,"state":4,"x":0,"y":0}]})",
         "touch id or state missing or not an integer"},
        {R"({"t":0,"device":1,"touches":[{"id":1,"state":3.5,"x":0,"y":0}]})",
         "touch id or state missing or not an integer"},
        {R"({"t":0,"device":1})", "touches missing or not an array"},
        {R"({"t":0,"device":2,"touches":[]})", "frame of an unknown device"},
        {R"({"t":-1,"device":1,"touches":[]})", "t out of range"},
        {R"({"t":1e12,"device":1,"touches":[]})", "t out of range"},
        {manyTouches, "too many touches"},
        {R"({"device":{"id":5,"builtIn":true}})", "device after the first frame"},
        {std::string(ReplayScript::maxLineLength + 1, ' '), "line too long"},
    };
    for (const Case& c : cases) {
        const auto script = ReplayScript::parse(devices + frame + "\n" + c.bad + "\n" + frame);
        ASSERT_TRUE(script.error) << c.bad.substr(0, 80);
        EXPECT_EQ(*script.error, "line 4: " + c.reason) << c.bad.substr(0, 80);
        // What came before the bad line stays; nothing after it is read.
        EXPECT_EQ(script.devices.size(), 2u);
        // Only the frame before the bad line survives.
        EXPECT_EQ(script.frames.size(), 1u);
    }

    const struct {
        std::string text;
        std::string error;
    } deviceCases[] = {
        {R"({"device":{"id":0,"builtIn":true}})",
         "line 1: device id missing or not a positive integer"},
        {R"({"device":{"id":-4,"builtIn":true}})",
         "line 1: device id missing or not a positive integer"},
        {R"({"device":{"id":4}})", "line 1: builtIn missing or not a boolean"},
        {R"({"device":{"id":4,"builtIn":true,"widthMM":1e9,"heightMM":1}})",
         "line 1: widthMM out of range"},
        {R"({"device":{"id":4,"builtIn":true,"heightMM":-1}})", "line 1: heightMM out of range"},
        {R"({"device":{"id":4,"builtIn":true,"family":"105"}})", "line 1: family not an integer"},
        {R"({"device":{"id":4,"builtIn":true}})"
         "\n"
         R"({"device":{"id":4,"builtIn":false}})",
         "line 2: device id used twice"},
        {manyDevices, "line 17: too many devices"},
        {R"({"device":{"id":4,"builtIn":true,"node":"/dev/input/event4"}})",
         "line 1: node not a relative path"},
        {R"({"device":{"id":4,"builtIn":true,"node":"../etc/passwd"}})",
         "line 1: node not a relative path"},
        {R"({"device":{"id":4,"builtIn":true,"node":7}})", "line 1: node not a relative path"},
    };
    for (const auto& c : deviceCases) {
        const auto script = ReplayScript::parse(c.text);
        ASSERT_TRUE(script.error) << c.text.substr(0, 80);
        EXPECT_EQ(*script.error, c.error);
    }
    // A relative node is accepted and stored exactly as written.
    const auto withNode =
        ReplayScript::parse(R"({"device":{"id":4,"builtIn":true,"node":"input/event4"}})");
    ASSERT_FALSE(withNode.error);
    EXPECT_EQ(withNode.devices.at(0).node, "input/event4");
}

class ReplayFile : public ::testing::Test {
protected:
    void TearDown() override { std::remove(path.c_str()); }
    // The process id in the name keeps parallel test runs from sharing a file. TearDown deletes it
    // after each test.
    std::string path = ::testing::TempDir() + "replay-" + std::to_string(::getpid()) + ".jsonl";
};

TEST_F(ReplayFile, ReadsAFileLineByLine) {
    // The last frame has no trailing newline and is still read.
    std::ofstream(path) << devices
                        << R"({"t":0,"device":1,"touches":[{"id":1,"state":3,"x":0.5,"y":0.5}]})";
    const auto script = ReplayScript::read(path.c_str());
    EXPECT_FALSE(script.error);
    EXPECT_EQ(script.devices.size(), 2u);
    EXPECT_EQ(script.frames.size(), 1u);
}

TEST_F(ReplayFile, RefusesAnEndlessLineWithoutReadingItAll) {
    std::ofstream(path) << devices << std::string(4 * ReplayScript::maxLineLength, 'x');
    const auto script = ReplayScript::read(path.c_str());
    ASSERT_TRUE(script.error);
    EXPECT_EQ(*script.error, "line 3: line too long");
    EXPECT_EQ(script.devices.size(), 2u);
}

TEST_F(ReplayFile, RefusesWhatIsNotARegularFile) {
    // Each names the file, so that a typo in the path shows.
    const auto missing = ReplayScript::read((path + ".missing").c_str());
    ASSERT_TRUE(missing.error);
    // The message for a missing file carries the path and the system's error text.
    EXPECT_EQ(*missing.error,
              "cannot read the file " + path + ".missing: No such file or directory");
    // The temporary folder itself exists but is a directory, so it is refused as not a regular
    // file.
    const auto directory = ReplayScript::read(::testing::TempDir().c_str());
    ASSERT_TRUE(directory.error);
    EXPECT_EQ(*directory.error, ::testing::TempDir() + " is not a regular file");
}

} // namespace
} // namespace lumaret::multitouch

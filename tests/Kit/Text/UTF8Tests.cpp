/*
 * Checks that displayableText turns tabs, line ends and separators into spaces and swaps other
 * control, reordering and broken bytes for a replacement sequence, and that boundedUTF8 trims to a
 * byte limit only at character boundaries.
 */
#include "Kit/Text/UTF8.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

TEST(DisplayableText, ControlsAndReorderingMarksAreReplaced) {
    // Each refused character or stray byte becomes one copy of this three-byte sequence.
    const std::string replacement = "\xEF\xBF\xBD";
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"Plain Name", "Plain Name"},
        {"Tab\tName\r\n", "Tab Name  "},
        {"Line\xE2\x80\xA8Paragraph\xE2\x80\xA9", "Line Paragraph "},
        {std::string("Bell\x07", 5), "Bell" + replacement},
        {"Del\x7F", "Del" + replacement},
        {"C1\xC2\x85", "C1" + replacement},
        {"Right\xE2\x80\xAEto left", "Right" + replacement + "to left"},
        {"Isolate\xE2\x81\xA6x\xE2\x81\xA9", "Isolate" + replacement + "x" + replacement},
        {"Broken\xFF", "Broken" + replacement},
        {"Caf\xC3\xA9 \xF0\x9F\x8E\xB5", "Caf\xC3\xA9 \xF0\x9F\x8E\xB5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(displayableText(c.in), c.out) << c.in;
}

TEST(BoundedUTF8, CutsNeverInsideACharacter) {
    EXPECT_EQ(boundedUTF8("short", 10), "short");
    // A limit of 4 falls between the two bytes of the last character, so the whole character goes
    // and 3 bytes remain.
    EXPECT_EQ(boundedUTF8("abc\xC3\xA9", 4), "abc");
    EXPECT_EQ(boundedUTF8("abc\xC3\xA9", 5), "abc\xC3\xA9");
    // Two four-byte characters under a limit of 7: the second would end at byte 8, so only the
    // first is kept.
    EXPECT_EQ(boundedUTF8("\xF0\x9F\x8E\xB5\xF0\x9F\x8E\xB5", 7), "\xF0\x9F\x8E\xB5");
}

} // namespace
} // namespace lumaret

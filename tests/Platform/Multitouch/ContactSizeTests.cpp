/*
 * Checks how ContactSize turns a contact sample into a size on a scale where a fingertip is 1 and
 * a palm 4. The cases cover a touch major axis with and without a resolution, pressure with and
 * without a palm threshold, a palm tool type, and a device reporting none of these. A last check
 * asks that the size rises strictly as the major axis grows.
 */
#include "Platform/Multitouch/ContactSize.h"

#include <linux/input.h>

#include <gtest/gtest.h>

namespace lumaret::multitouch {
namespace {

// One row of the table: the axes a device reports, a sample of tool type, major and pressure, and
// the size expected from them.
struct SizeCase {
    const char* name;
    ContactSize::Axes axes;
    ContactSample sample;
    double size;
};

// At 10 units per mm a major of 32 is 3.2 mm (a fingertip) and 44 is 4.4 mm (a palm).
ContactSize::Axes majorInMM() {
    ContactSize::Axes axes;
    axes.touchMajor = AxisRange{0, 4095, 10};
    return axes;
}
// Resolution 0: pressure has no physical unit, only its range.
ContactSize::Axes pressureOnly(std::int32_t minimum, std::int32_t maximum) {
    ContactSize::Axes axes;
    axes.pressure = AxisRange{minimum, maximum, 0};
    return axes;
}

TEST(ContactSize, PutsAFingertipAtOneAndAPalmAtFourOnEveryMeasure) {
    ContactSize::Axes bareMajor;
    bareMajor.touchMajor = AxisRange{0, 2000, 0};
    ContactSize::Axes quirkMajor = bareMajor;
    quirkMajor.palmMajorThreshold = 800;
    ContactSize::Axes bareMajorAndPressure = pressureOnly(0, 255);
    bareMajorAndPressure.touchMajor = AxisRange{0, 2000, 0};
    bareMajorAndPressure.palmPressureThreshold = 130;
    ContactSize::Axes quirkPressure = pressureOnly(0, 255);
    quirkPressure.palmPressureThreshold = 130;
    ContactSize::Axes quirkPressureFrom10 = pressureOnly(10, 255);
    quirkPressureFrom10.palmPressureThreshold = 130;
    ContactSize::Axes pressureFrom10AtMinimum = pressureOnly(10, 255);
    pressureFrom10AtMinimum.palmPressureThreshold = 10;

    // Note the edges: a major without resolution reads as a fingertip unless a palm threshold or
    // pressure decides, a negative major or a pressure under its minimum gives 0, and a threshold
    // equal to the pressure minimum leaves a firm press at 1.
    const SizeCase cases[] = {
        {"nothing to tell", {}, {MT_TOOL_FINGER, 500, 200}, 1.0},
        {"palm tool, nothing else", {}, {MT_TOOL_PALM, 0, 0}, 4.0},
        {"fingertip major", majorInMM(), {MT_TOOL_FINGER, 32, 0}, 1.0},
        {"palm major", majorInMM(), {MT_TOOL_FINGER, 44, 0}, 4.0},
        {"negative major", majorInMM(), {MT_TOOL_FINGER, -40, 0}, 0.0},
        {"small palm by tool", majorInMM(), {MT_TOOL_PALM, 10, 0}, 4.0},
        {"bare major units are not trusted", bareMajor, {MT_TOOL_FINGER, 1500, 0}, 1.0},
        {"bare major falls to pressure", bareMajorAndPressure, {MT_TOOL_FINGER, 1500, 130}, 4.0},
        {"pad's palm major threshold", quirkMajor, {MT_TOOL_FINGER, 800, 0}, 4.0},
        {"firm press, no threshold", pressureOnly(0, 255), {MT_TOOL_FINGER, 0, 250}, 1.0},
        {"fingertip pressure", quirkPressure, {MT_TOOL_FINGER, 0, 52}, 1.0},
        {"palm pressure", quirkPressure, {MT_TOOL_FINGER, 0, 130}, 4.0},
        {"pressure from a minimum", quirkPressureFrom10, {MT_TOOL_FINGER, 0, 58}, 1.0},
        {"pressure below its minimum", quirkPressureFrom10, {MT_TOOL_FINGER, 0, 0}, 0.0},
        {"threshold at the minimum", pressureFrom10AtMinimum, {MT_TOOL_FINGER, 0, 250}, 1.0},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Sizes are doubles, so each is compared within a small tolerance.
        EXPECT_NEAR(ContactSize(c.axes).sizeOf(c.sample), c.size, 1e-9);
    }
}

TEST(ContactSize, GrowsWithTheContact) {
    const ContactSize size(majorInMM());
    double previous = -1;
    // Steps of 5 units are 0.5 mm with this axis. Starting from -1 means even a major of 0 must
    // give a size above -1.
    for (std::int32_t major = 0; major <= 100; major += 5) {
        const double now = size.sizeOf({MT_TOOL_FINGER, major, 0});
        EXPECT_GT(now, previous) << major;
        previous = now;
    }
}

} // namespace
} // namespace lumaret::multitouch

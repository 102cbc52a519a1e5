/*
 * Checks how a display candidate picks its brightness route and how BrightnessTarget picks one
 * display from a list. Small builders make built-in and external candidates. Two case tables feed
 * route(), choice() and choose(), and each row is traced by name so a failure names its row. The
 * route table also checks isControllable() and displayServicesCanSet() against the expected route,
 * so those three must agree. A last test checks which notice refusal() gives.
 */
#include "Kit/Gesture/BrightnessTarget.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace lumaret {
namespace {

using Choice = BrightnessTarget::Choice;
using Route = BrightnessRoute;

// Any vendor id other than the maker's. Rows use it to show that an external display from another
// maker in HDR loses the display-services route.
constexpr std::uint32_t otherVendor = 4268;

// Built-in candidates carry the maker's vendor id, and unnamed fields keep DisplayCandidate's
// defaults. With readable=false the route table expects the candidate to have no route.
DisplayCandidate builtIn(std::uint32_t id, bool readable = true) {
    return DisplayCandidate{.id = id,
                            .isBuiltIn = true,
                            .vendor = DisplayCandidate::appleVendor,
                            .brightnessReadable = readable};
}

// External candidates take every flag the route depends on. ddc is the DDC state (none, available
// or failed), and pointer sets hasPointer, which choice() prefers.
DisplayCandidate external(std::uint32_t id, bool readable, bool hdr, std::uint32_t vendor,
                          DDCState ddc, bool pointer = false) {
    return DisplayCandidate{.id = id,
                            .isBuiltIn = false,
                            .vendor = vendor,
                            .brightnessReadable = readable,
                            .hdrEnabled = hdr,
                            .hasPointer = pointer,
                            .ddc = ddc};
}

// One row of the route table: a label for SCOPED_TRACE, the candidate, and the expected route,
// where nullopt means not controllable.
struct RouteCase {
    const char* name;
    DisplayCandidate candidate;
    std::optional<Route> expected;
};

// The rows trace the order. A readable display uses display services, unless it is another maker's
// external in HDR. DDC available then takes over, readable or not, and a failed DDC leaves no
// route.
TEST(DisplayCandidate, RouteIsSystemServiceFirstThenDDC) {
    // A built-in from another vendor with HDR on, so only its built-in flag can keep it on display
    // services.
    DisplayCandidate builtInInHDR = builtIn(1);
    builtInInHDR.vendor = otherVendor;
    builtInInHDR.hdrEnabled = true;
    const RouteCase cases[] = {
        {"readable built-in", builtIn(1), Route::displayServices},
        {"built-in exempt from HDR rule", builtInInHDR, Route::displayServices},
        {"unreadable built-in", builtIn(1, false), std::nullopt},
        {"readable external", external(2, true, false, otherVendor, DDCState::none),
         Route::displayServices},
        {"maker's external in HDR",
         external(2, true, true, DisplayCandidate::appleVendor, DDCState::none),
         Route::displayServices},
        {"other external in HDR", external(2, true, true, otherVendor, DDCState::none),
         std::nullopt},
        {"other external in HDR over DDC",
         external(2, true, true, otherVendor, DDCState::available), Route::ddc},
        {"unreadable over DDC", external(2, false, false, otherVendor, DDCState::available),
         Route::ddc},
        {"DDC failed", external(2, false, false, otherVendor, DDCState::failed), std::nullopt},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.candidate.route(), c.expected);
        // Controllability and the display-services flag must follow from the route: the DDC rows
        // expect true and false, and the nullopt rows expect false and false.
        EXPECT_EQ(c.candidate.isControllable(), c.expected.has_value());
        EXPECT_EQ(c.candidate.displayServicesCanSet(), c.expected == Route::displayServices);
    }
}

// One row of the choice table: candidates in list order, and the expected id and route, or nullopt
// when nothing can be chosen.
struct ChoiceCase {
    const char* name;
    std::vector<DisplayCandidate> candidates;
    std::optional<Choice> expected;
};

// Priority traced by the rows: a controllable display under the pointer comes first, then a
// controllable built-in, then the first controllable one in list order. A pointer on an
// uncontrollable display falls through, so the third row picks built-in 1. An uncontrollable
// built-in is skipped, and an empty list gives nullopt.
TEST(BrightnessTarget, PointerThenBuiltInThenFirstAmongControllable) {
    const ChoiceCase cases[] = {
        {"pointer on a DDC display",
         {builtIn(1), external(2, false, false, otherVendor, DDCState::available, true)},
         Choice{2, Route::ddc}},
        {"pointer on the maker's HDR display",
         {builtIn(1), external(2, true, true, DisplayCandidate::appleVendor, DDCState::none, true)},
         Choice{2, Route::displayServices}},
        {"pointer on an uncontrollable display",
         {builtIn(1), external(2, true, true, otherVendor, DDCState::none, true)},
         Choice{1, Route::displayServices}},
        {"HDR display answering DDC",
         {external(2, true, true, otherVendor, DDCState::available)},
         Choice{2, Route::ddc}},
        {"built-in beats list order",
         {external(2, true, false, otherVendor, DDCState::none), builtIn(1)},
         Choice{1, Route::displayServices}},
        {"first when no pointer and no built-in",
         {external(2, false, false, otherVendor, DDCState::available),
          external(3, false, false, otherVendor, DDCState::available)},
         Choice{2, Route::ddc}},
        {"pointer beats built-in and order",
         {external(2, false, false, otherVendor, DDCState::available), builtIn(1),
          external(3, false, false, otherVendor, DDCState::available, true)},
         Choice{3, Route::ddc}},
        {"uncontrollable built-in is skipped",
         {builtIn(1, false), external(2, false, false, otherVendor, DDCState::available)},
         Choice{2, Route::ddc}},
        {"nothing controllable",
         {builtIn(1, false), external(2, false, false, otherVendor, DDCState::failed, true)},
         std::nullopt},
        {"no displays", {}, std::nullopt},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BrightnessTarget::choice(c.candidates), c.expected);
        // choose() must return just the id of choice(), e.g. 2 for Choice{2, Route::ddc}, and
        // nullopt when choice() has none.
        EXPECT_EQ(BrightnessTarget::choose(c.candidates),
                  c.expected ? std::optional<std::uint32_t>(c.expected->id) : std::nullopt);
    }
}

// refusal() gives displayRefusesBrightness when any candidate's DDC failed, even beside a
// controllable one. Otherwise it gives noBrightnessControl, including for an empty list and for
// DDC state none.
TEST(BrightnessTarget, RefusalNamesADisplayThatFailedOnDDC) {
    const DisplayCandidate failed = external(2, false, false, otherVendor, DDCState::failed);
    const DisplayCandidate silent = external(3, false, false, otherVendor, DDCState::none);
    EXPECT_EQ(BrightnessTarget::refusal({}), Notice::noBrightnessControl);
    EXPECT_EQ(BrightnessTarget::refusal({silent}), Notice::noBrightnessControl);
    EXPECT_EQ(BrightnessTarget::refusal({silent, failed}), Notice::displayRefusesBrightness);
    // Any candidate counts, also beside a controllable one.
    EXPECT_EQ(BrightnessTarget::refusal({builtIn(1), failed}), Notice::displayRefusesBrightness);
}

} // namespace
} // namespace lumaret

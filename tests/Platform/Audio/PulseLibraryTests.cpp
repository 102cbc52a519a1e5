#include "Platform/Audio/PulseLibrary.h"

#include "Platform/Audio/PulseAudioOutput.h"
#include "Platform/Log/CapturingLogSink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace lumaret {
namespace {

using namespace std::chrono_literals;

TEST(PulseLibrary, TheProcessesLibraryHasEveryFunction) {
    const PulseLibrary& pulse = PulseLibrary::shared();
    ASSERT_TRUE(pulse.loaded()) << pulse.error();
    EXPECT_EQ(&PulseLibrary::shared(), &pulse);
#define LUMARET_EXPECT_RESOLVED(name) EXPECT_NE(pulse.name, nullptr) << #name;
    LUMARET_PULSE_FUNCTIONS(LUMARET_EXPECT_RESOLVED)
#undef LUMARET_EXPECT_RESOLVED
}

struct UnusableLibrary {
    const char* what;
    std::string file;
    std::string error; // a part of what the loader says
};

class UnusablePulseLibrary : public ::testing::TestWithParam<UnusableLibrary> {};

TEST_P(UnusablePulseLibrary, IsRefusedOnceAndTheOutputStaysEmpty) {
    const auto& library = GetParam();
    ScopedLogCapture capture;
    const PulseLibrary pulse(library.file);
    EXPECT_FALSE(pulse.loaded());
    EXPECT_NE(pulse.error().find(library.error), std::string::npos) << pulse.error();
    // No half-filled table: nothing of a refused library can be called.
#define LUMARET_EXPECT_CLEARED(name) EXPECT_EQ(pulse.name, nullptr) << #name;
    LUMARET_PULSE_FUNCTIONS(LUMARET_EXPECT_CLEARED)
#undef LUMARET_EXPECT_CLEARED
    const auto records = capture.sink().records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, LogLevel::error);
    EXPECT_EQ(records[0].message, "the sound server cannot be reached because " + library.file +
                                      " could not be loaded: " + pulse.error());

    // The session's server and an explicit one alike: no sink, no change, and
    // no further word in the log, however many outputs are made.
    for (const std::string server : {"", "unix:/nonexistent/lumaret/native"}) {
        PulseAudioOutput output(server, pulse);
        std::atomic<int> changes{0};
        output.setChangeHandler([&] { ++changes; });
        EXPECT_EQ(output.defaultSink(), std::nullopt);
        EXPECT_EQ(output.sharedDefaultSink(), nullptr);
        EXPECT_FALSE(output.waitFor([](const auto& sink) { return sink.has_value(); }, 20ms));
        EXPECT_EQ(changes.load(), 0);
    }
    EXPECT_EQ(capture.sink().records().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Libraries, UnusablePulseLibrary,
                         ::testing::Values(
                             UnusableLibrary{
                                 "Missing", "liblumaret-no-such-library.so.0",
                                 "liblumaret-no-such-library.so.0: cannot open shared object file"},
                             // The first function is there, the second is not: the lookup of the
                             // rest stops there and what was found is dropped.
                             UnusableLibrary{"Partial", LUMARET_PARTIAL_PULSE_PATH,
                                             "undefined symbol: pa_context_disconnect"},
                             UnusableLibrary{"WithoutPulseFunctions", "libc.so.6",
                                             "undefined symbol: pa_context_connect"}),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace
} // namespace lumaret

/*
 * Tests the first-launch decision about starting at login, and the throttle on usage reports.
 * LoginConsent::firstLaunch is checked against a table of flag combinations. UsageThrottle is
 * driven with time points built on its own clock, so tests can hit the end of an interval exactly.
 */
#include "Kit/Distribution/LoginConsent.h"
#include "Kit/Distribution/UsageThrottle.h"

#include <gtest/gtest.h>

#include <chrono>

namespace lumaret {
namespace {

using Decision = LoginConsent::Decision;
using Kind = UsageThrottle::Kind;

// Flags in the order firstLaunch takes them, and the decision expected.
struct ConsentCase {
    bool quorvel;
    bool decided;
    bool inApplications;
    bool alreadyOn;
    Decision expected;
};

// Only a copy that is in Applications, not yet decided and not already on gets a decision: enable
// normally, or ask when quorvel is set. Every other row gives none.
TEST(LoginConsent, FirstLaunchRegistersOnlyAnInstalledUndecidedCopy) {
    const ConsentCase cases[] = {
        {false, false, true, false, Decision::enable}, {true, false, true, false, Decision::ask},
        {false, true, true, false, Decision::none},    {false, false, true, true, Decision::none},
        {false, false, false, false, Decision::none},  {true, true, true, false, Decision::none},
        {true, false, true, true, Decision::none},     {true, false, false, false, Decision::none},
    };
    for (const ConsentCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "quorvel " << c.quorvel << " decided " << c.decided << " installed "
                     << c.inApplications << " on " << c.alreadyOn);
        EXPECT_EQ(LoginConsent::firstLaunch(c.quorvel, c.decided, c.inApplications, c.alreadyOn),
                  c.expected);
    }
}

// Turns seconds into a time point on UsageThrottle's clock, counted from its epoch.
UsageThrottle::Clock::time_point at(double seconds) {
    return UsageThrottle::Clock::time_point(
        std::chrono::duration_cast<UsageThrottle::Clock::duration>(
            std::chrono::duration<double>(seconds)));
}

// Clicks wait 10 s and gestures 60 s, both measured from one shared last report. The gesture at 89
// fails because the click at 30 restarted its wait. At 95, which is 65 s after 30, it passes.
TEST(UsageThrottle, OneLastReportRestartsBothIntervals) {
    UsageThrottle throttle(10, 60);
    EXPECT_TRUE(throttle.shouldReport(Kind::click, at(0)));
    EXPECT_FALSE(throttle.shouldReport(Kind::gesture, at(30)));
    EXPECT_TRUE(throttle.shouldReport(Kind::click, at(30)));
    EXPECT_FALSE(throttle.shouldReport(Kind::gesture, at(89)));
    EXPECT_TRUE(throttle.shouldReport(Kind::gesture, at(95)));
    EXPECT_EQ(throttle.last, at(95));
}

// The first call always reports. A later one passes once the full interval has elapsed, at 1010
// after 1000, but not 9.5 s in.
TEST(UsageThrottle, FirstCallReportsAndTheIntervalEndIsInclusive) {
    UsageThrottle throttle(10, 60);
    EXPECT_TRUE(throttle.shouldReport(Kind::gesture, at(1000)));
    EXPECT_FALSE(throttle.shouldReport(Kind::click, at(1009.5)));
    EXPECT_TRUE(throttle.shouldReport(Kind::click, at(1010)));
}

// A time earlier than the last report is let through and becomes the new last, so the click at 55
// is measured from 50.
TEST(UsageThrottle, AClockThatWentBackwardsAllowsTheReport) {
    UsageThrottle throttle(10, 60);
    EXPECT_TRUE(throttle.shouldReport(Kind::click, at(100)));
    EXPECT_TRUE(throttle.shouldReport(Kind::gesture, at(50)));
    EXPECT_EQ(throttle.last, at(50));
    EXPECT_FALSE(throttle.shouldReport(Kind::click, at(55)));
}

} // namespace
} // namespace lumaret

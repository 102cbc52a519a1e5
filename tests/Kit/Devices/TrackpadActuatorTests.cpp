/*
 * Tests TrackpadActuator, which sends a haptic tick to a touchpad through the multitouch library's
 * actuator calls, bound here to the fake library. The fake lists services with an id, an actuation
 * flag and a built-in flag. It records creates, opens, closes, releases, actuations and registry
 * queries. The actuator keeps actuators open per device, remembers refusing devices and caches a
 * default pad, and devicesChanged() drops all three. With no device, or device 0, the tick goes to
 * the built-in capable pad, else to the first capable one.
 */
#include "Kit/Touch/TrackpadActuator.h"
#include "Platform/Log/CapturingLogSink.h"
#include "Platform/Multitouch/FakeMultitouch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace lumaret {
namespace {

using ::testing::ElementsAre;
using Actuation = FakeMultitouch::Actuation;

constexpr std::uint64_t builtInPad = 10;
constexpr std::uint64_t magicPad = 20;
constexpr std::uint64_t mouse = 99;

class TrackpadActuatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake().reset();
        // An external haptic pad listed before the built-in one, and a device without actuation.
        fake().services = std::vector{FakeMultitouch::service(magicPad, true, false),
                                      FakeMultitouch::service(builtInPad, true, true),
                                      FakeMultitouch::service(mouse, false, false)};
    }
    void TearDown() override {
        // Destroys the actuator while the fake still holds this test's state.
        actuator_.reset();
        fake().reset();
    }

    static FakeMultitouch& fake() { return FakeMultitouch::instance(); }
    // Created on first use, so tests can change the fake before the actuator binds through its
    // resolver.
    TrackpadActuator& actuator() {
        if (!actuator_)
            actuator_ = std::make_unique<TrackpadActuator>(
                TrackpadActuator::functionsFrom(&FakeMultitouch::symbol));
        return *actuator_;
    }

private:
    std::unique_ptr<TrackpadActuator> actuator_;
};

// With only a strength, the tick goes to the built-in pad even though the external pad is listed
// first.
TEST_F(TrackpadActuatorTest, WithoutADeviceTheBuiltInPadTicks) {
    EXPECT_TRUE(actuator().isAvailable());
    EXPECT_TRUE(actuator().actuate(4));
    EXPECT_THAT(fake().actuations, ElementsAre(Actuation{builtInPad, 4, 0, 0.0f, 2.0f}));
}

// The mouse is built-in but lacks actuation, so it is passed over. 30 is the first capable service
// and 40 is never used.
TEST_F(TrackpadActuatorTest, WithoutABuiltInPadTheFirstCapableOneTicks) {
    fake().services = std::vector{FakeMultitouch::service(mouse, false, true),
                                  FakeMultitouch::service(30, true, false),
                                  FakeMultitouch::service(40, true, false)};
    EXPECT_TRUE(actuator().actuate(6));
    EXPECT_THAT(fake().actuations, ElementsAre(Actuation{30, 6, 0, 0.0f, 2.0f}));
}

// Device 0 selects the default, so the only actuator created is the built-in pad's.
TEST_F(TrackpadActuatorTest, DeviceZeroCountsAsNoDevice) {
    EXPECT_TRUE(actuator().actuate(3, 0));
    EXPECT_THAT(fake().creates, ElementsAre(builtInPad));
}

// A second tick to the same pad reuses its open actuator: one create, two actuations, and no
// close.
TEST_F(TrackpadActuatorTest, TheGivenPadTicksAndItsActuatorStaysOpen) {
    EXPECT_TRUE(actuator().actuate(3, magicPad));
    EXPECT_TRUE(actuator().actuate(4, magicPad));
    EXPECT_THAT(fake().creates, ElementsAre(magicPad));
    ASSERT_EQ(fake().actuators.size(), 1u);
    EXPECT_TRUE(fake().actuators[0].open);
    EXPECT_FALSE(fake().actuators[0].closed);
    EXPECT_EQ(fake().actuations.size(), 2u);
}

// The fake fails magicPad's first actuation. The actuator is closed and released, a second one is
// opened, and the retry succeeds, giving two actuations in all.
TEST_F(TrackpadActuatorTest, AFailedTickReopensTheActuatorOnce) {
    fake().actuateStatuses[magicPad] = {-1};
    EXPECT_TRUE(actuator().actuate(4, magicPad));
    ASSERT_EQ(fake().actuators.size(), 2u);
    EXPECT_TRUE(fake().actuators[0].closed);
    EXPECT_TRUE(fake().actuators[0].released);
    EXPECT_FALSE(fake().actuators[1].closed);
    EXPECT_EQ(fake().actuations.size(), 2u);
}

// The mouse lacks actuation, so its tick falls back to the built-in pad.
TEST_F(TrackpadActuatorTest, APadWithoutActuationIsSkippedOnceItFailedTwice) {
    EXPECT_TRUE(actuator().actuate(4, mouse));
    // The mouse never got an actuator: it cannot actuate. The tick went to the default pad.
    EXPECT_THAT(fake().creates, ElementsAre(builtInPad));
    const int queries = fake().registryQueries;

    EXPECT_TRUE(actuator().actuate(4, mouse));
    EXPECT_EQ(fake().registryQueries, queries); // skipped at once, default cached, actuator open
    EXPECT_EQ(fake().actuations.size(), 2u);
}

// Two failures on magicPad, the first try and the retry on a reopened actuator, send the tick to
// the default pad. The next tick for magicPad goes straight to the default and adds only one
// actuation.
TEST_F(TrackpadActuatorTest, APadWhoseTicksFailFallsBackToTheDefault) {
    fake().actuateStatuses[magicPad] = {-1, -1};
    EXPECT_TRUE(actuator().actuate(4, magicPad));
    EXPECT_THAT(fake().actuations, ElementsAre(Actuation{magicPad, 4, 0, 0.0f, 2.0f},
                                               Actuation{magicPad, 4, 0, 0.0f, 2.0f},
                                               Actuation{builtInPad, 4, 0, 0.0f, 2.0f}));
    EXPECT_TRUE(actuator().actuate(4, magicPad));
    EXPECT_EQ(fake().actuations.back().device, builtInPad);
    EXPECT_EQ(fake().actuations.size(), 4u);
}

// When the requested pad is itself the default, a failed retry ends the tick. There are two
// actuations and no third from falling back to the same pad.
TEST_F(TrackpadActuatorTest, TheDefaultPadIsNotTriedTwiceInOneTick) {
    fake().actuateStatuses[builtInPad] = {-1, -1};
    EXPECT_FALSE(actuator().actuate(4, builtInPad));
    EXPECT_EQ(fake().actuations.size(), 2u);
}

// openFails makes both the first open and the reopen fail. Each actuator is released without a
// close, and nothing is actuated.
TEST_F(TrackpadActuatorTest, AnActuatorThatDoesNotOpenIsReleased) {
    fake().openFails = {builtInPad};
    EXPECT_FALSE(actuator().actuate(4));
    ASSERT_EQ(fake().actuators.size(), 2u);
    for (const auto& a : fake().actuators) {
        EXPECT_TRUE(a.released);
        EXPECT_FALSE(a.closed);
    }
    EXPECT_TRUE(fake().actuations.empty());
}

// Creating the built-in pad's actuator fails twice, and after that the pad is not asked again.
// devicesChanged() closes and releases the open magicPad actuator and forgets the refusal, so the
// built-in pad works again.
TEST_F(TrackpadActuatorTest, DevicesChangedForgetsActuatorsRefusalsAndTheDefault) {
    fake().createFails = {builtInPad};
    EXPECT_FALSE(actuator().actuate(4));
    EXPECT_FALSE(actuator().actuate(4));
    EXPECT_EQ(fake().creates.size(), 2u); // refused twice, then remembered
    EXPECT_TRUE(actuator().actuate(3, magicPad));

    fake().createFails.clear();
    actuator().devicesChanged();
    EXPECT_TRUE(fake().actuators.at(0).closed);
    EXPECT_TRUE(fake().actuators.at(0).released);
    EXPECT_TRUE(actuator().actuate(4));
    EXPECT_EQ(fake().actuations.back().device, builtInPad);
}

TEST_F(TrackpadActuatorTest, WithoutACapablePadTheFallbackIsLoggedOncePerLookup) {
    // Runs once with only an incapable service and once with no service list at all. Each lookup
    // logs the notice once at info level, and devicesChanged() starts a new lookup that logs it
    // again.
    for (const auto& services :
         {std::optional(std::vector{FakeMultitouch::service(mouse, false, true)}),
          std::optional<std::vector<MTServiceProperties>>()}) {
        fake().services = services;
        actuator().devicesChanged();
        ScopedLogCapture log;
        EXPECT_FALSE(actuator().actuate(4));
        EXPECT_FALSE(actuator().actuate(4));
        EXPECT_THAT(log.messages(), ElementsAre(TrackpadActuator::noActuatorMessage));
        actuator().devicesChanged();
        EXPECT_FALSE(actuator().actuate(4));
        EXPECT_EQ(log.messages().size(), 2u);
        EXPECT_EQ(log.sink().records()[0].level, LogLevel::info);
    }
    EXPECT_STREQ(TrackpadActuator::noActuatorMessage,
                 "no touchpad here can tap back: haptic feedback is off until devices change");
}

// Without any one of the three actuator entry points the actuator is unavailable. actuate() then
// fails without querying the registry and without logging.
TEST_F(TrackpadActuatorTest, WithoutTheEntryPointsNothingIsTried) {
    for (const char* missing :
         {"MTActuatorCreateFromDeviceID", "MTActuatorOpen", "MTActuatorActuate"}) {
        fake().hidden = {missing};
        TrackpadActuator bare(TrackpadActuator::functionsFrom(&FakeMultitouch::symbol));
        ScopedLogCapture log;
        EXPECT_FALSE(bare.isAvailable()) << missing;
        EXPECT_FALSE(bare.actuate(4, magicPad)) << missing;
        EXPECT_EQ(fake().registryQueries, 0);
        EXPECT_TRUE(log.messages().empty());
    }
}

} // namespace
} // namespace lumaret

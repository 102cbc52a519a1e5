/*
 * Tests the trackpad monitor against the fake multitouch library from the test support header.
 * Each test first fills the fake with listed devices, a default device, refused nodes or hidden
 * symbols, and only then calls start. It then checks what start counted, which devices were
 * started, the TrackpadInfo table, the status and the log lines. Frames are pushed through the
 * fake's deliver or through a captured callback, and the tests check how they reach the handler
 * and the observers. The last test swaps in a manual main queue and a fake readable watch, so
 * device-change debouncing can be timed exactly.
 */
#include "DeviceTestSupport.h"

#include "Kit/Log.h"
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/Dispatch/ManualQueue.h"
#include "Platform/Dispatch/ReadableWatch.h"
#include "Platform/Log/CapturingLogSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <mutex>

namespace lumaret {
namespace {

using multitouch::ContactRecord;
using ::testing::ElementsAre;

// Builds a pad whose size query succeeds (status 0) with 15780 by 9780; the first test expects
// 157.8 x 97.8 mm, so the monitor divides each side by 100.
FakeMultitouch::Device pad(std::uint64_t id, bool builtIn = true) {
    FakeMultitouch::Device device;
    device.id = id;
    device.builtIn = builtIn;
    device.width = 15780;
    device.height = 9780;
    device.sizeStatus = 0;
    return device;
}

using TrackpadMonitorTest = MonitorOnFake;

TEST_F(TrackpadMonitorTest, StartsEveryListedDeviceAndLogsWhatItStarted) {
    FakeMultitouch::Device internal = pad(11);
    internal.family = 105;
    FakeMultitouch::Device external = pad(12, false);
    // A nonzero size status makes the size unknown, so this pad's info has no width or height and
    // its log line ends in "size unknown".
    external.sizeStatus = -1;
    auto& first = fake().addListed(internal);
    auto& second = fake().addListed(external);

    ScopedLogCapture log;
    // start returns how many devices it started, here both listed pads.
    EXPECT_EQ(monitor().start(), 2);

    EXPECT_TRUE(monitor().isRunning());
    EXPECT_THAT(monitor().trackpads(),
                ElementsAre(TrackpadInfo{11, true, 157.8, 97.8, 105},
                            TrackpadInfo{12, false, std::nullopt, std::nullopt, std::nullopt}));
    for (FakeMultitouch::Device* device : {&first, &second}) {
        EXPECT_EQ(device->callbacks.size(), 1u);
        // Each started device has exactly one frame callback registered and was started once, with
        // mode 0.
        EXPECT_THAT(device->startModes, ElementsAre(0));
    }
    EXPECT_THAT(log.messages(),
                ElementsAre("started trackpad 11 built-in 157.8 x 97.8 mm family 105",
                            "started trackpad 12 external size unknown"));
    // Level and category are checked on the first record only, the built-in pad's line.
    EXPECT_EQ(log.sink().records()[0].level, LogLevel::info);
    EXPECT_EQ(log.sink().records()[0].category, "touch");
}

TEST_F(TrackpadMonitorTest, SizeNeedsASuccessfulQueryAndTwoPositiveSides) {
    const struct {
        std::int32_t width, height, status;
        bool known;
    } cases[] = {{15780, 9780, 0, true},
                 {0, 9780, 0, false},
                 {15780, 0, 0, false},
                 {15780, -5, 0, false},
                 {15780, 9780, 1, false}};
    for (const auto& c : cases) {
        // Ids come from the fake's device count, so the pads get ids 1 to 5 in case order and
        // infos[i] lines up with cases[i].
        FakeMultitouch::Device device = pad(fake().devices.size() + 1);
        device.width = c.width;
        device.height = c.height;
        device.sizeStatus = c.status;
        fake().addListed(device);
    }
    ASSERT_EQ(monitor().start(), 5);
    const auto infos = monitor().trackpads();
    for (std::size_t i = 0; i < infos.size(); ++i) {
        EXPECT_EQ(infos[i].widthMM.has_value(), cases[i].known) << i;
        EXPECT_EQ(infos[i].heightMM.has_value(), cases[i].known) << i;
    }
    // Case 1 has width 0, so even with a successful query its description falls back to "size
    // unknown".
    EXPECT_EQ(infos[1].description(), "trackpad 2 built-in size unknown");
}

TEST_F(TrackpadMonitorTest, AnEmptyListFallsBackToTheDefaultDevice) {
    // The list is empty but not null, so start falls back to the default device.
    auto& only = fake().setDefault(pad(21));
    EXPECT_EQ(monitor().start(), 1);
    EXPECT_EQ(only.starts, 1);
    EXPECT_EQ(only.callbacks.size(), 1u);
    EXPECT_EQ(monitor().trackpads().at(0).id, 21u);

    // The empty list is kept as the run's list: retired by a stop, released by the next.
    EXPECT_EQ(fake().listsCreated, 1);
    monitor().stop();
    EXPECT_EQ(only.stops, 1);
    EXPECT_TRUE(only.released);
    EXPECT_EQ(fake().listsReleased, 0);
    // A second stop, with no run left, is what releases the list retired by the first.
    monitor().stop();
    EXPECT_EQ(fake().listsReleased, 1);
}

TEST_F(TrackpadMonitorTest, TheDefaultDeviceIsNotAskedForWhenTheListHasDevices) {
    fake().addListed(pad(1));
    fake().setDefault(pad(2));
    EXPECT_EQ(monitor().start(), 1);
    // defaultsCreated stays 0: the default device is only created when the list has nothing in it.
    EXPECT_EQ(fake().defaultsCreated, 0);
}

TEST_F(TrackpadMonitorTest, NoDeviceAtAllStartsNothingAndLogsNothing) {
    // A null list with no default device leaves nothing to start, so no status line is logged
    // either.
    fake().listIsNull = true;
    ScopedLogCapture log;
    EXPECT_EQ(monitor().start(), 0);
    EXPECT_FALSE(monitor().isRunning());
    EXPECT_TRUE(monitor().trackpads().empty());
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(TrackpadMonitorTest, MissingQueriesLeaveTheirFallbacks) {
    // Hiding these symbols and rebuilding the shared API from the fake's symbol lookup removes the
    // four queries. The pad then reads as external, with no size and no family, even though family
    // 112 is set.
    fake().hidden = {"MTDeviceGetDeviceID", "MTDeviceGetFamilyID", "MTDeviceIsBuiltIn",
                     "MTDeviceGetSensorSurfaceDimensions"};
    MultitouchAPI::setSharedForTesting(MultitouchAPI::fromSymbols(&FakeMultitouch::symbol));
    FakeMultitouch::Device device = pad(5);
    device.family = 112;
    auto& listed = fake().addListed(device);
    ASSERT_EQ(monitor().start(), 1);
    // Without an id query, the id is the reference's own value.
    EXPECT_EQ(monitor().trackpads().at(0),
              (TrackpadInfo{reinterpret_cast<std::uintptr_t>(FakeMultitouch::ref(listed)), false,
                            std::nullopt, std::nullopt, std::nullopt}));
}

TEST_F(TrackpadMonitorTest, AnUnusableLibraryIsTheStateOfEveryStart) {
    // With no shared API, isAvailable is false and start reports noLibrary instead of trying any
    // device.
    MultitouchAPI::setSharedForTesting(std::nullopt);
    EXPECT_FALSE(TrackpadMonitor::isAvailable());
    EXPECT_EQ(monitor().start(), 0);
    EXPECT_EQ(monitor().status().state, TouchpadStatus::State::noLibrary);
    EXPECT_EQ(monitor().status().headline(), "Touchpad library missing");
}

// Why no touchpad is read: none found, or found and not readable (its node
// and reason kept); a pad read clears it.
TEST_F(TrackpadMonitorTest, TheStateSaysWhyNoTouchpadIsRead) {
    EXPECT_EQ(monitor().start(), 0);
    // Nothing is listed and nothing is refused, so the state is noTouchpad.
    EXPECT_EQ(monitor().status().state, TouchpadStatus::State::noTouchpad);
    EXPECT_EQ(monitor().status().headline(), "No touchpad found");

    // Of the two refused nodes, the status keeps the first one listed, and the EACCES code is
    // turned into its message text.
    fake().refused = {{"/dev/input/event7", EACCES}, {"/dev/input/event9", EACCES}};
    EXPECT_EQ(monitor().start(), 0);
    const TouchpadStatus unreadable = monitor().status();
    EXPECT_EQ(unreadable.state, TouchpadStatus::State::unreadable);
    EXPECT_EQ(unreadable.node, "/dev/input/event7");
    EXPECT_EQ(unreadable.reason, "Permission denied");
    EXPECT_EQ(unreadable.headline(), "Touchpad not readable: install the rule");
    EXPECT_NE(unreadable.logLine().find("/dev/input/event7 not readable (Permission denied): "
                                        "install 70-lumaret-touchpad.rules"),
              std::string::npos)
        << unreadable.logLine();

    // A readable pad on the next start replaces the unreadable state, so the headline becomes
    // empty.
    fake().addListed(pad(1));
    EXPECT_EQ(monitor().start(), 1);
    EXPECT_TRUE(monitor().status().isReading());
    EXPECT_EQ(monitor().status().headline(), "");
}

TEST_F(TrackpadMonitorTest, StopWithoutARunStopsNoDevice) {
    auto& device = fake().addListed(pad(1));
    // Stop without a run must neither stop devices nor clear the table.
    const auto before = monitor().trackpads();
    monitor().stop();
    EXPECT_EQ(device.stops, 0);
    EXPECT_FALSE(monitor().isRunning());
    EXPECT_EQ(monitor().trackpads(), before);
}

TEST_F(TrackpadMonitorTest, RestartStopsTheOldRunAndRetiresItsList) {
    auto& device = fake().addListed(pad(1));
    ASSERT_EQ(monitor().start(), 1);
    // A second start without a stop restarts the run.
    ASSERT_EQ(monitor().start(), 1);
    // The old run's device was unregistered and stopped before the new run began.
    EXPECT_EQ(device.stops, 1);
    EXPECT_EQ(device.starts, 2);
    // Only one callback remains, so the old run's callback was removed rather than registered
    // twice.
    EXPECT_EQ(device.callbacks.size(), 1u);
    EXPECT_EQ(fake().listsCreated, 2);
    // The first run's list is retired but not released until the next stop.
    EXPECT_EQ(fake().listsReleased, 0);

    monitor().stop();
    EXPECT_EQ(device.stops, 2);
    EXPECT_TRUE(device.callbacks.empty());
    EXPECT_FALSE(monitor().isRunning());
    EXPECT_EQ(monitor().trackpads().size(), 1u); // kept until the next start
    EXPECT_EQ(fake().listsReleased, 1);
}

TEST_F(TrackpadMonitorTest, FramesReachTheHandlerAndEveryObserverWithThePadsId) {
    auto& device = fake().addListed(pad(77));
    auto& other = fake().addListed(pad(78));
    ASSERT_EQ(monitor().start(), 2);

    std::vector<TouchFrame> handled, observedA, observedB;
    monitor().setOnFrame([&](const TouchFrame& f) { handled.push_back(f); });
    observe([&](const TouchFrame& f) { observedA.push_back(f); });
    observe([&](const TouchFrame& f) { observedB.push_back(f); });

    // Two records are built; the second has fewer fields. Only the first is checked field by field
    // below.
    const auto wire = wireOf({{3, 3, 0.97f, 0.40f, 0.1f, 0.2f, 1.0f}, {4, 5, 0.1f, 0.9f}});
    fake().deliver(device, wire.data(), 2, 12.5);
    // A null record pointer with a count of 0 still yields a frame: empty, with the pad's id and
    // timestamp.
    fake().deliver(other, nullptr, 0, 12.6);

    ASSERT_EQ(handled.size(), 2u);
    const TouchFrame& frame = handled[0];
    EXPECT_EQ(frame.timestamp, 12.5);
    EXPECT_EQ(frame.deviceID, 77u);
    ASSERT_EQ(frame.touches.size(), 2u);
    EXPECT_EQ(frame.touches[0],
              (Touch{3, 0.97f, 0.40f, 0.1f, 0.2f, 1.0f, Touch::Phase::makeTouch}));
    // Of the two touches, only one counts as down.
    EXPECT_EQ(frame.downTouches().size(), 1u);
    EXPECT_EQ(handled[1], (TouchFrame{12.6, {}, 78}));
    // Both observers see the same frames as the handler, in the same order.
    EXPECT_EQ(observedA, handled);
    EXPECT_EQ(observedB, handled);
}

TEST_F(TrackpadMonitorTest, FramesOfAPadOutsideTheTableCarryIdZero) {
    auto& started = fake().addListed(pad(77));
    FakeMultitouch::Device stranger = pad(99);
    ASSERT_EQ(monitor().start(), 1);
    // The callback is kept so the test can call it directly with references the monitor never
    // started.
    const MTContactFrameCallback callback = started.callbacks.at(0);
    std::vector<std::uint64_t> ids;
    monitor().setOnFrame([&](const TouchFrame& f) { ids.push_back(f.deviceID); });

    // An unknown reference and a null reference both map to id 0; the callback returns 0 either
    // way.
    EXPECT_EQ(callback(FakeMultitouch::ref(stranger), nullptr, 0, 1.0, 0), 0);
    EXPECT_EQ(callback(nullptr, nullptr, 0, 2.0, 1), 0);
    // A frame still in flight after the stop emptied the table.
    monitor().stop();
    EXPECT_EQ(callback(FakeMultitouch::ref(started), nullptr, 0, 3.0, 2), 0);
    EXPECT_THAT(ids, ElementsAre(0u, 0u, 0u));
}

TEST_F(TrackpadMonitorTest, WithoutAListenerTheRecordsAreNeverRead) {
    auto& device = fake().addListed(pad(1));
    ASSERT_EQ(monitor().start(), 1);
    // Records on a page that cannot be read: touching them would crash the test.
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    // With no handler and no observer, three records at an unreadable address must be skipped
    // without being read.
    fake().deliver(device, page, 3, 1.0);

    // Adding then removing an observer, and setting then clearing the handler, must leave the
    // monitor with no listener again, so the second delivery reads nothing either.
    const int token = observe([](const TouchFrame&) {});
    monitor().removeFrameObserver(token);
    monitor().setOnFrame([](const TouchFrame&) {});
    monitor().setOnFrame(nullptr);
    fake().deliver(device, page, 3, 2.0);
    ::munmap(page, 4096);
}

TEST_F(TrackpadMonitorTest, ObserverTokensCountUpAndAreNeverReused) {
    auto& device = fake().addListed(pad(1));
    ASSERT_EQ(monitor().start(), 1);
    int calls = 0;
    const int first = observe([&](const TouchFrame&) { ++calls; });
    const int second = observe([&](const TouchFrame&) { ++calls; });
    // Tokens are handed out in sequence.
    EXPECT_EQ(second, first + 1);
    monitor().removeFrameObserver(first);
    monitor().removeFrameObserver(first); // gone already: nothing happens
    // An unknown token, even a negative one, is ignored.
    monitor().removeFrameObserver(-7);
    const int third = observe([&](const TouchFrame&) { ++calls; });
    // The third token is first + 2, so the removed token is not handed out again.
    EXPECT_EQ(third, first + 2);

    fake().deliver(device, nullptr, 0, 1.0);
    // Only the two live observers run: second and third.
    EXPECT_EQ(calls, 2);
}

TEST_F(TrackpadMonitorTest, TheHandlerIsReplacedAsAWhole) {
    auto& device = fake().addListed(pad(1));
    ASSERT_EQ(monitor().start(), 1);
    int firstCalls = 0, secondCalls = 0;
    monitor().setOnFrame([&](const TouchFrame&) { ++firstCalls; });
    monitor().setOnFrame([&](const TouchFrame&) { ++secondCalls; });
    EXPECT_TRUE(monitor().onFrame());
    fake().deliver(device, nullptr, 0, 1.0);
    // The first handler was replaced, not chained.
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(secondCalls, 1);
}

// Device watching: the notification port's descriptor is watched through a
// test watch that the test fires, and time comes from a manual main queue.
class FakeWatch final : public ReadableWatch {};

// Records every descriptor passed to the watch factory, plus the last callback, so the test can
// fire it by hand.
struct Watches {
    std::vector<int> descriptors;
    ReadableWatch::Callback fire;
};

TEST_F(TrackpadMonitorTest, DeviceChangesAreReportedOnceABurstHalfASecondAfterItsStart) {
    // With a ManualQueue as the main queue, delayed work runs only when the test advances time.
    auto queue = std::make_shared<ManualQueue>();
    DispatchQueue::setMain(queue);
    // The monitor keeps its watch for the process; so does this test's record of it.
    static Watches watches;
    ReadableWatch::setFactory([](int fd, ReadableWatch::Callback callback) {
        watches.descriptors.push_back(fd);
        watches.fire = std::move(callback);
        return std::make_unique<FakeWatch>();
    });

    // No port, no watching; a later call may still set it up.
    fake().portFails = true;
    // The port fails, so no watch is created, and the call leaves watching set up for a later
    // attempt.
    monitor().watchDevices([] {});
    EXPECT_TRUE(watches.descriptors.empty());
    fake().portFails = false;

    int changes = 0;
    monitor().watchDevices([&] { ++changes; });
    ASSERT_EQ(fake().portsCreated, 1);
    EXPECT_EQ(watches.descriptors, std::vector<int>{fake().portDescriptor});
    EXPECT_EQ(fake().drains, 1); // what was pending belongs to devices already there

    // Sets how many touchpad notifications are pending, then fires the watch as if its descriptor
    // were readable.
    const auto notify = [&](std::int32_t touchpads) {
        fake().pendingNotifications = touchpads;
        watches.fire();
    };
    // Three notifications within 0.3 s.
    notify(1);
    queue->advance(0.125);
    notify(2);
    queue->advance(0.125);
    notify(1);
    // Notifications arrive at 0, 0.125 and 0.25 s; the clock now stands at 0.4375 s, so nothing is
    // reported yet.
    queue->advance(0.1875);
    EXPECT_EQ(changes, 0);
    queue->advance(0.0625);
    // The report lands at 0.5 s, timed from the burst's first notification. Timing from the last
    // one would give 0.75 s.
    EXPECT_EQ(changes, 1);
    queue->advance(2.0);
    // Later time adds nothing: one burst gives one report.
    EXPECT_EQ(changes, 1);

    // Other input devices coming and going are no change.
    notify(0);
    // A notification with no touchpads schedules no work at all.
    EXPECT_EQ(queue->pendingCount(), 0u);

    // Watching again swaps the callback and keeps the one port.
    int laterChanges = 0;
    monitor().watchDevices([&] { ++laterChanges; });
    EXPECT_EQ(fake().portsCreated, 1);
    notify(1);
    queue->advance(0.5);
    // Only the new callback hears the change, after the same 0.5 s.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(laterChanges, 1);

    // Resets the callback, the factory and the main queue, so later tests do not inherit this
    // test's fakes.
    monitor().watchDevices([] {});
    ReadableWatch::setFactory(nullptr);
    DispatchQueue::setMain(nullptr);
}

} // namespace
} // namespace lumaret

/*
 * Tests LiveTouches, which registers one frame handler through a FrameObservers add/remove pair
 * and turns frames from a callback thread into points on the main queue. Only touches that are
 * down (touching or makeTouch) are kept, and y is flipped as 1 − y. A ManualQueue serves as the
 * main queue and supplies the clock, so the tests decide when hops run and how much time passes.
 * The tests show that at most one hop is pending, at most one runs per refresh, the newest frame
 * wins, and stop empties the points while ignoring late hops. FakeObservers mimics the monitor's
 * observer table for all but the last-but-one test.
 */
#include "App/UI/Settings/PadView/LiveTouches.h"
#include "Platform/Dispatch/ManualQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lumaret {
namespace {

using Phase = Touch::Phase;
using Points = LiveTouches::Points;

// Builds a touch with the given normalised position, phase and id, leaving its other fields
// defaulted.
Touch touch(double x, double y, Phase phase = Phase::touching, std::int32_t id = 1) {
    Touch t;
    t.id = id;
    t.x = x;
    t.y = y;
    t.phase = phase;
    return t;
}

TouchFrame frame(std::vector<Touch> touches, std::uint64_t device = 1) {
    TouchFrame f;
    f.touches = std::move(touches);
    f.deviceID = device;
    return f;
}

// The monitor's observer table as the feed sees it: the observer is copied out
// under a lock and called outside it, as the monitor does.
class FakeObservers {
public:
    // Adding stores the handler, counts the add and hands out tokens 1, 2, …. Removing records the
    // token and clears the handler whatever token it is given.
    FrameObservers observers() {
        return {
            [this](TrackpadMonitor::FrameHandler handler) {
                std::lock_guard lock(mutex_);
                handler_ = std::move(handler);
                ++adds;
                return ++nextToken_;
            },
            [this](int token) {
                std::lock_guard lock(mutex_);
                removed.push_back(token);
                handler_ = nullptr;
            },
        };
    }
    // Delivers a frame as the callback thread would; false when nobody observes.
    bool deliver(const TouchFrame& f) {
        // The handler is copied under the lock and called outside it, so a handler that takes its
        // own locks cannot deadlock against a remove.
        TrackpadMonitor::FrameHandler handler;
        {
            std::lock_guard lock(mutex_);
            handler = handler_;
        }
        if (!handler)
            return false;
        handler(f);
        return true;
    }
    TrackpadMonitor::FrameHandler handler() {
        std::lock_guard lock(mutex_);
        return handler_;
    }

    int adds = 0;
    std::vector<int> removed;

private:
    std::mutex mutex_;
    TrackpadMonitor::FrameHandler handler_;
    int nextToken_ = 0;
};

class LiveTouchesTest : public ::testing::Test {
protected:
    void SetUp() override {
        DispatchQueue::setMain(main);
        // The feed reads time from the manual queue, so its per-refresh limit follows advance()
        // rather than the wall clock.
        feed = std::make_unique<LiveTouches>(fake.observers(), [q = main] { return q->now(); });
        // At 60 Hz, consecutive hops must be at least 1/60 s apart.
        feed->setRefreshRate(60);
        subscription = feed->subscribe([this](const Points& points) {
            ++publishes;
            last = points;
        });
    }
    void TearDown() override {
        // The subscription is cancelled before the feed is destroyed, and the global main queue is
        // cleared last.
        subscription.cancel();
        feed.reset();
        DispatchQueue::setMain(nullptr);
    }

    std::shared_ptr<ManualQueue> main = std::make_shared<ManualQueue>();
    FakeObservers fake;
    std::unique_ptr<LiveTouches> feed;
    Subscription subscription;
    int publishes = 0;
    Points last;
};

// The kept touches become points: 0.1 flips to 0.9, 0.8 to 0.2 and −0.1 to 1.1. breakTouch and
// hoverInRange are dropped.
TEST_F(LiveTouchesTest, PublishesTheDownTouchesInFrameOrderWithYFlippedOnce) {
    feed->start();
    ASSERT_TRUE(fake.deliver(frame({
        touch(0.25, 0.1, Phase::touching, 1),
        touch(0.5, 0.5, Phase::breakTouch, 2),
        touch(0.7, 0.8, Phase::makeTouch, 3),
        touch(1.2, -0.1, Phase::touching, 4), // not clamped
        touch(0.1, 0.2, Phase::hoverInRange, 5),
    })));
    EXPECT_TRUE(feed->points().empty()) << "nothing is published off the main queue";
    main->runUntilIdle();
    EXPECT_EQ(feed->points(), (Points{{0.25, 0.9}, {0.7, 0.2}, {1.2, 1.1}}));
    EXPECT_EQ(publishes, 1);
}

// The hundredth frame is at 100 / 100 = 1.0, and y 0.5 stays 0.5 when flipped.
TEST_F(LiveTouchesTest, AHundredFramesBeforeTheMainQueueRunsGiveOneHopWithTheNewest) {
    feed->start();
    for (int i = 1; i <= 100; ++i)
        fake.deliver(frame({touch(i / 100.0, 0.5)}));
    EXPECT_EQ(main->pendingCount(), 1u);
    EXPECT_EQ(main->runUntilIdle(), 1u);
    EXPECT_EQ(publishes, 1);
    EXPECT_EQ(last, (Points{{1.0, 0.5}}));
}

TEST_F(LiveTouchesTest, AFrameWithoutDownTouchesClearsThePicture) {
    feed->start();
    fake.deliver(frame({touch(0.3, 0.3)}));
    main->runUntilIdle();
    // Advancing a full second keeps the next hop clear of the refresh limit.
    main->advance(1);
    fake.deliver(frame({touch(0.3, 0.3, Phase::breakTouch)}));
    main->runUntilIdle();
    EXPECT_TRUE(feed->points().empty());
    EXPECT_EQ(publishes, 2);
}

TEST_F(LiveTouchesTest, TheNewestFrameWinsAcrossPads) {
    feed->start();
    fake.deliver(frame({touch(0.1, 0.1), touch(0.2, 0.2)}, 1));
    fake.deliver(frame({touch(0.9, 0.9)}, 2));
    main->runUntilIdle();
    // Device 2's single touch replaces device 1's pair, and its y of 0.9 becomes 0.1.
    EXPECT_EQ(feed->points(), (Points{{0.9, 0.1}}));
}

TEST_F(LiveTouchesTest, HopsComeAtMostOncePerScreenRefresh) {
    feed->start();
    fake.deliver(frame({touch(0.1, 0.5)}));
    EXPECT_EQ(main->runUntilIdle(), 1u) << "an idle feed hops at once";

    // The first hop ran at t = 0, so the next is due at 1/60 ≈ 0.01667 s. Going to just before
    // that runs nothing, and 2e-6 more crosses it.
    main->advance(0.005);
    fake.deliver(frame({touch(0.2, 0.5)}));
    fake.deliver(frame({touch(0.3, 0.5)}));
    EXPECT_EQ(main->pendingCount(), 1u);
    EXPECT_EQ(main->advance(1 / 60.0 - 0.005 - 1e-6), 0u) << "not before one refresh has passed";
    EXPECT_EQ(main->advance(2e-6), 1u);
    EXPECT_EQ(last, (Points{{0.3, 0.5}}));
    EXPECT_EQ(publishes, 2);
}

TEST_F(LiveTouchesTest, ASecondStartKeepsTheOneObserver) {
    feed->start();
    const std::optional<int> token = feed->token();
    feed->start();
    EXPECT_EQ(fake.adds, 1);
    EXPECT_EQ(feed->token(), token);
}

// Subscribing does not publish, as the one-frame test counts a single publish, so this publish
// comes from stop itself.
TEST_F(LiveTouchesTest, StopWhileStoppedCallsNothingAndPublishesAnEmptyList) {
    feed->stop();
    EXPECT_EQ(fake.adds, 0);
    EXPECT_TRUE(fake.removed.empty());
    EXPECT_EQ(publishes, 1);
    EXPECT_TRUE(last.empty());
}

TEST_F(LiveTouchesTest, AfterStopThePointsAreEmptyAndALateHopChangesNothing) {
    feed->start();
    fake.deliver(frame({touch(0.4, 0.4)}));
    main->runUntilIdle();
    main->advance(1);

    // A frame whose delivery raced the removal: its hop lands after stop().
    const TrackpadMonitor::FrameHandler inFlight = fake.handler();
    feed->stop();
    // This call posts a hop after stop, and the runUntilIdle below runs it.
    inFlight(frame({touch(0.6, 0.6)}));
    EXPECT_EQ(fake.removed, (std::vector<int>{1}));
    EXPECT_FALSE(feed->token());
    EXPECT_TRUE(feed->points().empty());
    const int before = publishes;
    main->runUntilIdle();
    EXPECT_TRUE(feed->points().empty());
    EXPECT_EQ(publishes, before);

    // The late hop still closed the box: the next run hops again, on a fresh token.
    feed->start();
    // The token is 2 because the fake's counter keeps going after the first token was removed.
    EXPECT_EQ(feed->token(), 2);
    main->advance(1);
    fake.deliver(frame({touch(0.8, 0.8)}));
    main->runUntilIdle();
    EXPECT_EQ(feed->points(), (Points{{0.8, 0.2}}));
}

// The copied handler outlives the feed. Calling it still posts one hop, and running that hop must
// not touch the destroyed feed.
TEST_F(LiveTouchesTest, AHopAfterTheFeedIsGoneIsHarmless) {
    feed->start();
    const TrackpadMonitor::FrameHandler inFlight = fake.handler();
    feed.reset();
    inFlight(frame({touch(0.5, 0.5)}));
    EXPECT_EQ(main->runUntilIdle(), 1u);
}

TEST(LiveTouchesMonitor, RegistersWithTheSharedTrackpadMonitor) {
    TrackpadMonitor& monitor = TrackpadMonitor::shared();
    // Adding and removing a probe reveals the shared monitor's next token. The feed then gets
    // before + 1, and a later probe gets before + 2, so the feed took exactly one token.
    const int before = monitor.addFrameObserver([](const TouchFrame&) {});
    monitor.removeFrameObserver(before);
    LiveTouches feed(FrameObservers::monitor(), [] { return 0.0; });
    feed.start();
    EXPECT_EQ(feed.token(), before + 1);
    feed.stop();
    const int after = monitor.addFrameObserver([](const TouchFrame&) {});
    monitor.removeFrameObserver(after);
    EXPECT_EQ(after, before + 2);
}

// Frames stream on their own thread while the main thread starts, drains and
// stops the feed; CI runs this under ThreadSanitizer.
TEST_F(LiveTouchesTest, FramesOnTheCallbackThreadWhileTheMainThreadStartsAndStops) {
    std::atomic<bool> done{false};
    std::atomic<int> delivered{0};
    std::thread callback([&] {
        const TouchFrame one = frame({touch(0.2, 0.3), touch(0.6, 0.7)});
        while (!done.load()) {
            if (fake.deliver(one))
                delivered.fetch_add(1);
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < 200; ++round) {
        feed->start();
        // Let a frame or two through before the main thread moves on.
        const int seen = delivered.load();
        // The wait is capped at a million yields so that a slow callback thread cannot hang the
        // test.
        for (int spin = 0; spin < 1'000'000 && delivered.load() < seen + 2; ++spin)
            std::this_thread::yield();
        for (int turn = 0; turn < 5; ++turn)
            main->advance(1 / 60.0);
        feed->stop();
        EXPECT_TRUE(feed->points().empty());
    }
    done = true;
    callback.join();
    const int before = publishes;
    // A full second drains any hop posted after the final stop.
    main->advance(1);
    EXPECT_TRUE(feed->points().empty()) << "late hops leave the stopped feed empty";
    EXPECT_EQ(publishes, before);
    EXPECT_GT(delivered.load(), 0);
}

} // namespace
} // namespace lumaret

/*
 * Tests that DDCDisplays does its I2C exchanges on its own thread and hands results back through
 * the main queue. Each test sets up a fake connector on i2c-7 whose adapter holds one brightness
 * reply (0 of 100). It installs the directory, adapters, sleeper and a WaitingQueue as the shared
 * instances, then refreshes and drains one main-queue item before setting levels. The shared
 * instances are cleared to null at the end, after the registry is released.
 */
#include "App/System/DDCDisplays.h"
#include "DDCReplies.h"

#include "Platform/I2C/FakeI2CAdapters.h"
#include "Platform/I2C/FakeSleeper.h"
#include "Platform/Sysfs/FakeSysfsTree.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace lumaret {
namespace {

using namespace std::chrono_literals;

// A main queue that the test thread drains, waiting for work that the DDC
// thread posts.
class WaitingQueue final : public DispatchQueue {
public:
    void async(std::function<void()> work) override {
        {
            std::lock_guard lock(mutex_);
            items_.push_back(std::move(work));
        }
        // Notifying after the lock is released means a woken runNext does not at once block on the
        // mutex again.
        posted_.notify_all();
    }
    // The delay is ignored, so delayed work runs as soon as it is drained, in posting order.
    void asyncAfter(double, std::function<void()> work) override { async(std::move(work)); }

    // Runs the next item; false when none came within the timeout.
    bool runNext(std::chrono::milliseconds timeout) {
        std::function<void()> work;
        {
            std::unique_lock lock(mutex_);
            // The predicate covers spurious wakeups and items posted before the wait began.
            if (!posted_.wait_for(lock, timeout, [this] { return !items_.empty(); }))
                return false;
            work = std::move(items_.front());
            items_.pop_front();
        }
        // The work runs outside the lock, since std::mutex is not recursive and work that posts
        // again through async would otherwise deadlock.
        work();
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> items_;
};

TEST(DDCDisplaysThreads, ExchangesRunOnTheirOwnQueueAndTheNewestLevelArrives) {
    FakeSysfsTree tree;
    tree.addConnector("card0-DP-1", FakeEdid{}.bytes(), "i2c-7");
    auto directory = std::make_shared<DisplayDirectory>();
    auto sleeper = std::make_shared<FakeSleeper>();
    auto adapters = std::make_shared<FakeI2CAdapters>(sleeper);
    adapters->script("i2c-7", {});
    adapters->addReply("i2c-7", test::brightnessReply(0, 100));
    DisplayDirectory::setShared(directory);
    I2CAdapters::setShared(adapters);
    Sleeper::setShared(sleeper);
    auto main = std::make_shared<WaitingQueue>();
    DispatchQueue::setMain(main);
    const std::uint32_t dp = directory->idFor("card0-DP-1");

    auto registry = std::make_shared<DDCDisplays>(); // its own serial queue
    registry->refresh();
    // The refresh's result arrives as one posted item; running it lets level read 0.0 from the
    // reply's current 0 of max 100.
    ASSERT_TRUE(main->runNext(10s));
    ASSERT_EQ(registry->level(dp), 0.0);

    // For example, value 60 becomes level 0.60, which against a max of 100 should go out as a Set
    // value of 60.
    for (int value = 1; value <= 60; ++value)
        registry->set(value / 100.0, dp);
    const auto lastIsSixty = [](const auto& transfers) {
        return !transfers.empty() && test::setValue(transfers.back().bytes) == 60 &&
               transfers.size() >= 2 && test::setValue(transfers[transfers.size() - 2].bytes) == 60;
    };
    EXPECT_TRUE(adapters->waitUntil(lastIsSixty, 10s));
    registry.reset(); // joins the queue's thread

    std::vector<int> values;
    // setValue returns -1 for anything that is not a 7-byte Set VCP message, so only Set values
    // are collected.
    for (const auto& w : adapters->writes())
        if (test::setValue(w.bytes) >= 0)
            values.push_back(test::setValue(w.bytes));
    // However the threads interleave, no older value follows a newer one.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));

    DispatchQueue::setMain(nullptr);
    DisplayDirectory::setShared(nullptr);
    I2CAdapters::setShared(nullptr);
    Sleeper::setShared(nullptr);
}

TEST(DDCDisplaysThreads, FinishingLetsTheLastWriteLandAndThenTakesNoMoreWork) {
    FakeSysfsTree tree;
    tree.addConnector("card0-DP-1", FakeEdid{}.bytes(), "i2c-7");
    auto directory = std::make_shared<DisplayDirectory>();
    auto sleeper = std::make_shared<FakeSleeper>();
    auto adapters = std::make_shared<FakeI2CAdapters>(sleeper);
    adapters->script("i2c-7", {});
    adapters->addReply("i2c-7", test::brightnessReply(0, 100));
    DisplayDirectory::setShared(directory);
    I2CAdapters::setShared(adapters);
    Sleeper::setShared(sleeper);
    auto main = std::make_shared<WaitingQueue>();
    DispatchQueue::setMain(main);
    const std::uint32_t dp = directory->idFor("card0-DP-1");

    auto registry = std::make_shared<DDCDisplays>();
    registry->refresh();
    ASSERT_TRUE(main->runNext(10s));
    for (int value = 1; value <= 40; ++value)
        registry->set(value / 100.0, dp);
    EXPECT_TRUE(registry->finish(10.0));
    // Finished means done: the newest level is on the wire before finish returns.
    const auto writes = adapters->writes();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(test::setValue(writes.back().bytes), 40);

    // Nothing new is queued, and nothing comes back.
    registry->set(0.9, dp);
    // The nested optional tells "callback never ran" (outer empty) apart from "ran with no level"
    // (inner empty); after finish the callback must run at once and give no level.
    std::optional<std::optional<double>> read;
    registry->read(dp, [&](std::optional<double> level) { read = level; });
    ASSERT_TRUE(read);
    EXPECT_FALSE(*read);
    registry->refresh();
    registry->refreshLevel(dp, -1);
    // 200ms with nothing posted shows that neither refresh nor refreshLevel queued work after
    // finish.
    EXPECT_FALSE(main->runNext(200ms));
    EXPECT_EQ(adapters->writes().size(), writes.size());
    EXPECT_TRUE(registry->isFinished());

    registry.reset();
    DispatchQueue::setMain(nullptr);
    DisplayDirectory::setShared(nullptr);
    I2CAdapters::setShared(nullptr);
    Sleeper::setShared(nullptr);
}

} // namespace
} // namespace lumaret

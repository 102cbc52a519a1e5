/*
 * Tests EventLoopQueue: it calls its wakeup callback when the loop must re-plan, tells the loop
 * through timeUntilNext() how long it may sleep, and runs due items in runDue(). It also checks
 * that DispatchQueue::main() falls back to an undrained EventLoopQueue until another queue is
 * installed.
 */
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/Dispatch/EventLoopQueue.h"
#include "Platform/Dispatch/ManualQueue.h"
#include "Platform/Log/CapturingLogSink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace lumaret {
namespace {

using namespace std::chrono_literals;

TEST(EventLoopQueue, WakesOnlyWhenTheEarliestDueTimeMovesEarlier) {
    EventLoopQueue queue;
    int wakeups = 0;
    queue.setWakeup([&] { ++wakeups; });

    // Delays are seconds, so 3600 keeps this item pending for the whole test.
    queue.asyncAfter(3600, [] {});
    EXPECT_EQ(wakeups, 1); // first item
    queue.asyncAfter(7200, [] {});
    EXPECT_EQ(wakeups, 1); // later than the earliest
    queue.asyncAfter(60, [] {});
    EXPECT_EQ(wakeups, 2); // earlier
    // An immediate item is due now, earlier than the 60 s one, so it wakes the loop.
    queue.async([] {});
    EXPECT_EQ(wakeups, 3);
}

TEST(EventLoopQueue, CallsTheWakeupOutsideItsLockFromThePostingThread) {
    EventLoopQueue queue;
    std::atomic<int> wakeups{0};
    std::atomic<bool> sawItem{false};
    std::thread::id wakeThread;
    queue.setWakeup([&] {
        // Would deadlock if called under the queue's lock.
        sawItem = queue.timeUntilNext().has_value();
        wakeThread = std::this_thread::get_id();
        ++wakeups;
    });
    std::thread::id postThread;
    std::thread poster([&] {
        postThread = std::this_thread::get_id();
        queue.async([] {});
    });
    poster.join();
    EXPECT_EQ(wakeups, 1);
    EXPECT_TRUE(sawItem);
    EXPECT_EQ(wakeThread, postThread);
}

TEST(EventLoopQueue, TimeUntilNextFollowsTheEarliestItem) {
    EventLoopQueue queue;
    EXPECT_FALSE(queue.timeUntilNext().has_value());

    queue.asyncAfter(3600, [] {});
    const auto delayed = queue.timeUntilNext();
    ASSERT_TRUE(delayed.has_value());
    EXPECT_GT(*delayed, 3000s);
    EXPECT_LE(*delayed, 3600s);

    // A negative delay is already overdue, so the wait clamps to zero instead of going negative.
    queue.asyncAfter(-2, [] {});
    EXPECT_EQ(queue.timeUntilNext(), std::chrono::nanoseconds::zero());
    // Only the overdue item runs; the hour-long one is left and again determines timeUntilNext().
    EXPECT_EQ(queue.runDue(), 1u);
    EXPECT_GT(*queue.timeUntilNext(), 3000s);
}

TEST(EventLoopQueue, RunDueRunsDueItemsInOrderAndLeavesTheRest) {
    EventLoopQueue queue;
    std::vector<int> ran;
    queue.asyncAfter(3600, [&] { ran.push_back(9); });
    for (int i = 0; i < 5; ++i)
        queue.async([&, i] { ran.push_back(i); });
    EXPECT_EQ(queue.runDue(), 5u);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(queue.runDue(), 0u);
}

TEST(EventLoopQueue, ReusedEntriesKeepTheOrderAndLetGoOfWhatTheyRan) {
    EventLoopQueue queue;
    std::vector<int> ran;
    // Run items leave their entries for reuse; the next posts take them, out of
    // order of posting, and must still run by due time, then posting order.
    for (int i = 0; i < 40; ++i)
        queue.async([&, i] { ran.push_back(i); });
    EXPECT_EQ(queue.runDue(), 40u);
    ran.clear();

    auto held = std::make_shared<int>(0);
    queue.asyncAfter(3600, [&, held] { ran.push_back(99); });
    for (int i = 0; i < 3; ++i)
        queue.async([&, i, held] { ran.push_back(i); });
    // Five owners: the local plus the captures of the delayed item and of the three immediate
    // items.
    EXPECT_EQ(held.use_count(), 5);
    // After the run only two owners should remain: the local and the still-pending delayed item.
    EXPECT_EQ(queue.runDue(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    // The run items' captures are gone, not parked in the kept entries.
    EXPECT_EQ(held.use_count(), 2);
}

TEST(EventLoopQueue, WorkPostedWhileDrainingWaitsForTheNextDrainAndWakesTheLoop) {
    EventLoopQueue queue;
    int wakeups = 0;
    queue.setWakeup([&] { ++wakeups; });
    int ran = 0;
    queue.async([&] {
        ++ran;
        queue.async([&] { ++ran; });
    });
    EXPECT_EQ(wakeups, 1);
    // The nested post happens during runDue, so it does not run in the same drain. runDue returns
    // 1, and the post raises the wakeup count to 2.
    EXPECT_EQ(queue.runDue(), 1u);
    EXPECT_EQ(wakeups, 2);
    EXPECT_EQ(queue.runDue(), 1u);
    EXPECT_EQ(ran, 2);
}

TEST(EventLoopQueue, AThrowingItemIsLoggedAndDrainingGoesOn) {
    ScopedLogCapture capture;
    EventLoopQueue queue;
    bool after = false;
    queue.async([] { throw std::logic_error("bad"); });
    queue.async([&] { after = true; });
    // Both items count as run, including the one that threw. The log line names the queue main and
    // hides the exception text as <private>.
    EXPECT_EQ(queue.runDue(), 2u);
    EXPECT_TRUE(after);
    EXPECT_EQ(capture.messages(),
              std::vector<std::string>{"work item on queue main threw: <private>"});
}

TEST(DispatchQueue, MainIsAnUndrainedEventLoopQueueUntilOneIsInstalled) {
    DispatchQueue& original = DispatchQueue::main();
    EXPECT_NE(dynamic_cast<EventLoopQueue*>(&original), nullptr);

    auto manual = std::make_shared<ManualQueue>();
    DispatchQueue::setMain(manual);
    EXPECT_EQ(&DispatchQueue::main(), manual.get());
    EXPECT_EQ(DispatchQueue::mainShared(), manual);
    int ran = 0;
    DispatchQueue::main().async([&] { ++ran; });
    manual->runUntilIdle();
    EXPECT_EQ(ran, 1);

    // Passing nullptr removes the replacement and brings back the very same original object.
    DispatchQueue::setMain(nullptr);
    EXPECT_EQ(&DispatchQueue::main(), &original);
}

} // namespace
} // namespace lumaret

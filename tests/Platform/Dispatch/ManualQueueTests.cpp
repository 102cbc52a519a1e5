/*
 * Tests ManualQueue, driven by hand on a virtual clock that starts at 0. runUntilIdle() runs what
 * is due now, including items posted for now while it runs. advance(d) moves the clock forward and
 * runs each item at its own due time within the window. Order is by due time, then by posting
 * order.
 */
#include "Platform/Dispatch/ManualQueue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace lumaret {
namespace {

TEST(ManualQueue, RunsInDueOrderAndPostingOrderAmongEqualTimes) {
    ManualQueue queue;
    std::vector<std::string> ran;
    queue.asyncAfter(2, [&] { ran.push_back("b@" + std::to_string(queue.now())); });
    queue.asyncAfter(1, [&] { ran.push_back("a1@" + std::to_string(queue.now())); });
    queue.asyncAfter(1, [&] { ran.push_back("a2@" + std::to_string(queue.now())); });
    queue.async([&] { ran.push_back("now@" + std::to_string(queue.now())); });

    // Only the immediate item is due at time 0; the three delayed items stay pending.
    EXPECT_EQ(queue.runUntilIdle(), 1u);
    EXPECT_EQ(queue.pendingCount(), 3u);
    EXPECT_EQ(queue.advance(3), 3u);
    EXPECT_DOUBLE_EQ(queue.now(), 3);
    EXPECT_EQ(ran, (std::vector<std::string>{"now@0.000000", "a1@1.000000", "a2@1.000000",
                                             "b@2.000000"}));
}

TEST(ManualQueue, RunUntilIdleRunsWhatItemsPostForNowButNotLater) {
    ManualQueue queue;
    std::vector<int> ran;
    queue.async([&] {
        ran.push_back(1);
        queue.async([&] {
            ran.push_back(2);
            queue.async([&] { ran.push_back(3); });
        });
        // Posted 0.1 s ahead, so it waits while the chain of immediate posts 1, 2, 3 all run.
        queue.asyncAfter(0.1, [&] { ran.push_back(4); });
    });
    EXPECT_EQ(queue.runUntilIdle(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(queue.pendingCount(), 1u);
    EXPECT_DOUBLE_EQ(queue.now(), 0);
}

TEST(ManualQueue, AdvanceRunsItemsPostedWithinTheWindowAtTheirTime) {
    ManualQueue queue;
    std::vector<double> times;
    queue.asyncAfter(1, [&] {
        times.push_back(queue.now());
        // Posted at time 1, so it is due at 1.5 inside the 2 s window and runs during the same
        // advance; the 5 s one falls at 6.
        queue.asyncAfter(0.5, [&] { times.push_back(queue.now()); });
        queue.asyncAfter(5, [&] { times.push_back(queue.now()); });
    });
    EXPECT_EQ(queue.advance(2), 2u);
    EXPECT_EQ(times, (std::vector<double>{1, 1.5}));
    EXPECT_DOUBLE_EQ(queue.now(), 2);
    EXPECT_EQ(queue.pendingCount(), 1u);

    // The clock reaches 5.9, still short of 6; the extra 0.1 lands on it.
    EXPECT_EQ(queue.advance(3.9), 0u);
    EXPECT_EQ(queue.advance(0.1), 1u);
    EXPECT_DOUBLE_EQ(times.back(), 6);
}

TEST(ManualQueue, ItemsDueExactlyAtTheEndOfTheWindowRun) {
    ManualQueue queue;
    int ran = 0;
    queue.asyncAfter(0.3, [&] { ++ran; });
    queue.advance(0.1);
    // The item is due at 0.3, the end of the combined window, and still runs.
    queue.advance(0.2);
    EXPECT_EQ(ran, 1);
}

TEST(ManualQueue, NegativeAndNonFiniteDelaysCountAsZero) {
    ManualQueue queue;
    int ran = 0;
    // Infinite delays also count as zero, so all four run now rather than never.
    for (double delay : {-1.0, std::nan(""), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()})
        queue.asyncAfter(delay, [&] { ++ran; });
    EXPECT_EQ(queue.runUntilIdle(), 4u);
    EXPECT_EQ(ran, 4);

    // Backward and NaN advances leave the clock at 0.
    queue.advance(-5);
    queue.advance(std::nan(""));
    EXPECT_DOUBLE_EQ(queue.now(), 0);
}

TEST(ManualQueue, AcceptsPostsFromOtherThreads) {
    ManualQueue queue;
    std::atomic<int> ran{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Each thread posts 250 items with delays 0, 1 and 2. 84 of each thread's items have
            // delay 0, so 336 are due now and the drain loop waiting for 300 can finish without
            // advancing the clock.
            for (int i = 0; i < 250; ++i)
                queue.asyncAfter(i % 3, [&] { ++ran; });
        });
    // Drain while the others are still posting.
    while (ran < 300)
        queue.runUntilIdle();
    for (auto& thread : threads)
        thread.join();
    // Advancing past the longest delay, 2, runs everything left.
    queue.advance(3);
    EXPECT_EQ(ran, 1000);
    EXPECT_EQ(queue.pendingCount(), 0u);
}

} // namespace
} // namespace lumaret

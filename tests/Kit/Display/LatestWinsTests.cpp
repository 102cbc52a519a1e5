/*
 * Tests LatestWins, a mailbox that keeps only the newest submitted value and passes it to perform
 * on a dispatch queue. Submits made while a drain is pending, or while perform runs, collapse into
 * that same drain. A throwing perform is logged and does not stop later values. Seen records
 * performed values from any thread. checkUnderThreads drives producers on several threads, first
 * against a serial queue and then against a queue that runs each item on its own thread. It checks
 * that perform never overlaps, that each producer's values stay in order, and that the last value
 * always arrives.
 */
#include "Kit/Display/LatestWins.h"

#include "Kit/Log.h"
#include "Platform/Dispatch/ManualQueue.h"
#include "Platform/Dispatch/SerialQueue.h"
#include "Platform/Log/CapturingLogSink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace lumaret {
namespace {

// What a mailbox performed, safe to record from any thread.
class Seen {
public:
    void add(int value) {
        {
            std::lock_guard guard(mutex_);
            values_.push_back(value);
        }
        // Notifies after the lock is released, so a woken waiter can take the mutex at once.
        changed_.notify_all();
    }
    std::vector<int> values() const {
        std::lock_guard guard(mutex_);
        return values_;
    }
    // Waits (generously) until `value` has been performed.
    bool waitFor(int value) {
        std::unique_lock lock(mutex_);
        // Succeeds only if the most recent value performed equals value; after 30 s it returns
        // false.
        return changed_.wait_for(lock, std::chrono::seconds(30),
                                 [&] { return !values_.empty() && values_.back() == value; });
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> values_;
};

TEST(LatestWins, ValuesSubmittedBeforeTheDrainRunsCollapseToTheLast) {
    ManualQueue queue;
    Seen seen;
    auto mailbox = LatestWins<int>::make(queue, [&](int v) { seen.add(v); });
    mailbox->submit(1);
    mailbox->submit(2);
    mailbox->submit(3);
    EXPECT_EQ(queue.pendingCount(), 1u); // one drain, however many submits
    queue.runUntilIdle();
    // 1 and 2 were replaced before the drain ran, so only 3 is performed.
    EXPECT_EQ(seen.values(), (std::vector<int>{3}));
}

TEST(LatestWins, ValuesSubmittedDuringPerformCollapseToTheLast) {
    ManualQueue queue;
    Seen seen;
    std::shared_ptr<LatestWins<int>> mailbox;
    std::size_t blocksDuringPerform = 0;
    mailbox = LatestWins<int>::make(queue, [&](int v) {
        seen.add(v);
        if (v == 1) {
            mailbox->submit(2);
            mailbox->submit(3);
            // Captured while perform is still running: the new submits schedule nothing of their
            // own.
            blocksDuringPerform = queue.pendingCount();
        }
    });
    mailbox->submit(1);
    // runUntilIdle ran a single item, which performed both 1 and 3.
    EXPECT_EQ(queue.runUntilIdle(), 1u);
    EXPECT_EQ(seen.values(), (std::vector<int>{1, 3}));
    EXPECT_EQ(blocksDuringPerform, 0u); // the running drain takes them
    mailbox.reset();
}

TEST(LatestWins, SubmitAfterIdleSchedulesANewDrain) {
    ManualQueue queue;
    Seen seen;
    auto mailbox = LatestWins<int>::make(queue, [&](int v) { seen.add(v); });
    mailbox->submit(1);
    queue.runUntilIdle();
    EXPECT_EQ(queue.pendingCount(), 0u);
    mailbox->submit(2);
    // Once the previous drain has finished, a submit schedules a fresh one.
    EXPECT_EQ(queue.pendingCount(), 1u);
    mailbox->submit(3);
    EXPECT_EQ(queue.pendingCount(), 1u);
    queue.runUntilIdle();
    EXPECT_EQ(seen.values(), (std::vector<int>{1, 3}));
}

TEST(LatestWins, AScheduledDrainKeepsTheMailboxAlive) {
    ManualQueue queue;
    Seen seen;
    // The temporary pointer dies at the end of this statement, yet 7 is still performed: the
    // scheduled drain holds a reference to the mailbox.
    LatestWins<int>::make(queue, [&](int v) { seen.add(v); })->submit(7);
    queue.runUntilIdle();
    EXPECT_EQ(seen.values(), (std::vector<int>{7}));
}

TEST(LatestWins, AThrowingPerformIsLoggedAndLaterValuesStillRun) {
    ScopedLogCapture capture;
    ManualQueue queue;
    Seen seen;
    auto mailbox = LatestWins<int>::make(queue, [&](int v) {
        seen.add(v);
        if (v == 1)
            throw std::runtime_error("bus gone");
        // A thrown value that is not a std::exception must be caught as well.
        if (v == 2)
            throw 42;
    });
    mailbox->submit(1);
    queue.runUntilIdle();
    mailbox->submit(2);
    queue.runUntilIdle();
    mailbox->submit(3);
    queue.runUntilIdle();
    EXPECT_EQ(seen.values(), (std::vector<int>{1, 2, 3}));

    const auto records = capture.sink().records();
    // One error record per throw, both in the app category.
    ASSERT_EQ(records.size(), 2u);
    for (const LogRecord& record : records) {
        EXPECT_EQ(record.level, LogLevel::error);
        EXPECT_EQ(record.category, Log::app().category());
    }
}

TEST(LatestWins, ThrowingWhileValuesWaitStillPerformsTheNewest) {
    ScopedLogCapture capture;
    ManualQueue queue;
    Seen seen;
    std::shared_ptr<LatestWins<int>> mailbox;
    mailbox = LatestWins<int>::make(queue, [&](int v) {
        seen.add(v);
        if (v == 1) {
            mailbox->submit(2);
            throw std::runtime_error("write failed");
        }
    });
    mailbox->submit(1);
    queue.runUntilIdle();
    // 2 was submitted before the throw, so the same drain still performs it, and no second drain
    // is left pending.
    EXPECT_EQ(seen.values(), (std::vector<int>{1, 2}));
    EXPECT_EQ(queue.pendingCount(), 0u);
    mailbox.reset();
}

// Runs every item at once on a thread of its own, as a concurrent queue may.
class ThreadPerItemQueue final : public DispatchQueue {
public:
    // Joins in the destructor, so no std::thread is destroyed while still joinable, which would
    // terminate the program.
    ~ThreadPerItemQueue() override { joinAll(); }
    void async(std::function<void()> work) override {
        std::lock_guard guard(mutex_);
        threads_.emplace_back(std::move(work));
    }
    void asyncAfter(double, std::function<void()> work) override { async(std::move(work)); }
    void joinAll() {
        // Loops, because joined work may post new items while it runs.
        for (;;) {
            std::vector<std::thread> threads;
            {
                std::lock_guard guard(mutex_);
                // Takes the threads under the lock but joins them outside it, so running items can
                // call async without deadlocking.
                threads.swap(threads_);
            }
            if (threads.empty())
                return;
            for (std::thread& t : threads)
                t.join();
        }
    }

private:
    std::mutex mutex_;
    std::vector<std::thread> threads_;
};

// Producers on several threads submit rising values while the worker runs.
// Each producer's values reach `perform` in order, `perform` never overlaps
// itself, and the last value submitted is always performed.
// `settle` returns once the queue has finished every drain.
void checkUnderThreads(DispatchQueue& queue, const std::function<void()>& settle) {
    constexpr int producers = 4;
    constexpr int perProducer = 2000;
    // Above every producer value (the largest is 7999), so it can be told apart from all of them.
    constexpr int last = 1'000'000;
    Seen seen;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    {
        auto mailbox = LatestWins<int>::make(queue, [&](int v) {
            // A nonzero previous count means another perform was already inside.
            if (inside.fetch_add(1) != 0)
                overlapped = true;
            // Yields to widen the window in which an overlapping perform would be caught.
            std::this_thread::yield();
            seen.add(v);
            inside.fetch_sub(1);
        });
        std::vector<std::thread> threads;
        for (int p = 0; p < producers; ++p)
            threads.emplace_back([&, p] {
                for (int i = 0; i < perProducer; ++i)
                    mailbox->submit(p * perProducer + i);
            });
        for (std::thread& t : threads)
            t.join();
        mailbox->submit(last);
        EXPECT_TRUE(seen.waitFor(last));
    }
    settle();

    EXPECT_FALSE(overlapped);
    const std::vector<int> values = seen.values();
    EXPECT_LE(values.size(), static_cast<std::size_t>(producers * perProducer + 1));
    std::vector<int> latest(producers, -1);
    for (int v : values) {
        if (v == last)
            continue;
        // Producer p submits from p * 2000 to p * 2000 + 1999, so dividing by perProducer gives
        // back p.
        const int p = v / perProducer;
        EXPECT_GT(v, latest[p]);
        latest[p] = v;
    }
    EXPECT_EQ(values.back(), last);
}

// Returns once everything posted to the serial queue so far has run.
void settle(SerialQueue& queue) {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    // On a serial queue this marker runs after every item posted before it.
    queue.async([&] {
        std::lock_guard guard(m);
        done = true;
        cv.notify_all();
    });
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return done; });
}

TEST(LatestWins, ProducersOnManyThreadsWithASerialQueue) {
    SerialQueue queue("latest-wins");
    checkUnderThreads(queue, [&] { settle(queue); });
}

TEST(LatestWins, OnlyOneDrainRunsOnAConcurrentQueue) {
    // This queue would run two drains at the same time if the mailbox ever scheduled two, so
    // overlapped would catch it.
    ThreadPerItemQueue queue;
    checkUnderThreads(queue, [&] { queue.joinAll(); });
}

} // namespace
} // namespace lumaret

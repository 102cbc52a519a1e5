/*
 * Tests SerialQueue, which runs posted items one at a time on its own named thread. Items run off
 * the test thread, so each test waits on a Signal with a 30 s limit before reading results. The
 * tests cover ordering of immediate and delayed items, thread naming, isCurrent(), exception
 * logging, concurrent posters, destruction and self-posting.
 */
#include "Platform/Dispatch/SerialQueue.h"
#include "Platform/Log/CapturingLogSink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>

namespace lumaret {
namespace {

using namespace std::chrono_literals;

// A latch the test thread waits on; generous timeout so a slow machine only slows the test.
// Declare it (and whatever the items touch) before the queue, so the queue's
// thread is joined before they go away.
class Signal {
public:
    // The count is raised under the lock, and waiters are woken after it is released.
    void notify() {
        {
            std::lock_guard lock(mutex_);
            ++count_;
        }
        changed_.notify_all();
    }
    bool waitFor(int count) {
        std::unique_lock lock(mutex_);
        // Returns false if the count is not reached within 30 s, so tests fail through ASSERT
        // instead of hanging.
        return changed_.wait_for(lock, 30s, [&] { return count_ >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

TEST(SerialQueue, RunsItemsInPostingOrder) {
    std::vector<int> ran; // touched on the queue only, read after the signal
    Signal done;
    SerialQueue queue("com.lumaret.test");
    for (int i = 0; i < 200; ++i)
        queue.async([&, i] { ran.push_back(i); });
    // The signal item is posted last, so when it runs all 200 earlier items have run.
    queue.async([&] { done.notify(); });
    ASSERT_TRUE(done.waitFor(1));
    ASSERT_EQ(ran.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(ran[i], i);
}

TEST(SerialQueue, RunsDelayedItemsInDueOrder) {
    std::vector<std::string> ran;
    Signal done;
    SerialQueue queue("com.lumaret.test");
    queue.asyncAfter(0.06, [&] {
        ran.push_back("late");
        done.notify();
    });
    queue.asyncAfter(0.03, [&] { ran.push_back("middle"); });
    // A negative delay counts as already due; it was posted before the immediate item, so it runs
    // first.
    queue.asyncAfter(-1, [&] { ran.push_back("negative"); });
    queue.async([&] { ran.push_back("now"); });
    ASSERT_TRUE(done.waitFor(1));
    EXPECT_EQ(ran, (std::vector<std::string>{"negative", "now", "middle", "late"}));
}

TEST(SerialQueue, NamesItsThreadWithinTheKernelLimit) {
    struct Case {
        const char* name;
        const char* thread;
    };
    // The thread name keeps at most 15 bytes, the Linux limit of 16 including the terminator.
    // com.lumaret.eventtap (20 bytes) becomes com.lumaret.eve, while shorter names pass unchanged.
    for (const auto& c : {Case{"com.lumaret.ddc", "com.lumaret.ddc"},
                          Case{"com.lumaret.eventtap", "com.lumaret.eve"}, Case{"q", "q"}}) {
        std::string seen;
        Signal done;
        SerialQueue queue(c.name);
        EXPECT_EQ(queue.name(), c.name);
        EXPECT_EQ(queue.threadName(), c.thread);
        queue.async([&] {
            char buffer[32] = {};
            // Reads back the name the running thread actually carries, to check it matches
            // threadName().
            pthread_getname_np(pthread_self(), buffer, sizeof buffer);
            seen = buffer;
            done.notify();
        });
        ASSERT_TRUE(done.waitFor(1));
        EXPECT_EQ(seen, c.thread);
    }
}

TEST(SerialQueue, ThreadNameIsNotCutInsideACharacter) {
    // 14 ASCII bytes and a two-byte character: cutting at 15 would split it.
    SerialQueue queue("com.lumaret.ab\xC3\xA9z");
    EXPECT_EQ(queue.threadName(), "com.lumaret.ab");
}

TEST(SerialQueue, KnowsWhenItIsCurrent) {
    bool inside = false;
    Signal done;
    SerialQueue queue("com.lumaret.test");
    EXPECT_FALSE(queue.isCurrent());
    queue.async([&] {
        inside = queue.isCurrent();
        done.notify();
    });
    ASSERT_TRUE(done.waitFor(1));
    EXPECT_TRUE(inside);
}

TEST(SerialQueue, AThrowingItemIsLoggedAndTheQueueGoesOn) {
    ScopedLogCapture capture;
    Signal done;
    SerialQueue queue("com.lumaret.test");
    queue.async([] { throw std::runtime_error("boom"); });
    // A thrown non-exception value is logged without the suffix that hides an exception's text.
    queue.async([] { throw 7; });
    queue.async([&] { done.notify(); });
    ASSERT_TRUE(done.waitFor(1));
    const auto messages = capture.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "work item on queue com.lumaret.test threw: <private>");
    EXPECT_EQ(messages[1], "work item on queue com.lumaret.test threw");
}

TEST(SerialQueue, TakesPostsFromManyThreads) {
    int ran = 0; // only the queue's thread touches it
    Signal done;
    SerialQueue queue("com.lumaret.test");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i)
                queue.async([&] {
                    // Only the queue's thread increments ran, so the 1000th item, the last of 4 ×
                    // 250, sends the signal.
                    if (++ran == 1000)
                        done.notify();
                });
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_TRUE(done.waitFor(1));
}

// The queue is destroyed inside the block. The immediate item must have run and the hour-delayed
// item must be discarded, releasing its capture so the payload's count drops to 1.
TEST(SerialQueue, DestructionRunsDueWorkAndDropsDelayedWork) {
    auto delayedPayload = std::make_shared<int>(0);
    bool dueRan = false;
    bool delayedRan = false;
    {
        SerialQueue queue("com.lumaret.test");
        queue.async([&] { dueRan = true; });
        queue.asyncAfter(3600, [&delayedRan, delayedPayload] { delayedRan = true; });
    }
    EXPECT_TRUE(dueRan);
    EXPECT_FALSE(delayedRan);
    EXPECT_EQ(delayedPayload.use_count(), 1); // the dropped item was released
}

TEST(SerialQueue, ItemsMayPostToTheirOwnQueue) {
    Signal done;
    SerialQueue queue("com.lumaret.test");
    // Three nested posts: an immediate item posts a delayed one, which posts an immediate one that
    // signals. Posting from the queue's own thread must not block.
    queue.async([&] { queue.asyncAfter(0.01, [&] { queue.async([&] { done.notify(); }); }); });
    EXPECT_TRUE(done.waitFor(1));
}

} // namespace
} // namespace lumaret

/*
 * Tests ReadableWatch, which watches a descriptor on its own thread and posts a callback to the
 * main queue when the descriptor turns readable. A ManualQueue stands in as the main queue, so the
 * tests decide when posted work runs. An eventfd serves as the descriptor: signal() makes it
 * readable and drain() empties it.
 */
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/Dispatch/ManualQueue.h"
#include "Platform/Dispatch/ReadableWatch.h"

#include <gtest/gtest.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

namespace lumaret {
namespace {

class ReadableWatchTest : public ::testing::Test {
protected:
    // The manual queue is installed as main before any watch exists. The eventfd is nonblocking,
    // so drain() on an empty counter returns instead of blocking.
    void SetUp() override {
        DispatchQueue::setMain(queue);
        fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        ASSERT_GE(fd, 0);
    }
    void TearDown() override {
        DispatchQueue::setMain(nullptr);
        ::close(fd);
    }

    // Adds one to the eventfd counter, which makes it readable.
    void signal() const {
        const std::uint64_t one = 1;
        ASSERT_EQ(::write(fd, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    }
    // One read returns and zeroes the eventfd counter, which ends a readable spell. The result is
    // ignored.
    void drain() const {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto n = ::read(fd, &count, sizeof count);
    }
    // The watch's thread posts on its own; wait for it with a generous limit.
    bool waitForPosted(std::size_t count) const {
        // The deadline is ten seconds, polled every millisecond.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (queue->pendingCount() < count) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    int fd = -1;
};

// The second signal arrives before the callback has run, yet only one callback is queued.
// runUntilIdle() returns the number of items run, one here. Once the callback has drained the fd,
// a new signal posts again.
TEST_F(ReadableWatchTest, CallsBackOnTheMainQueueOncePerReadableSpell) {
    int calls = 0;
    auto watch = ReadableWatch::create(fd, [&] {
        ++calls;
        drain();
    });
    ASSERT_TRUE(watch);
    signal();
    ASSERT_TRUE(waitForPosted(1));
    signal(); // while the first callback waits, the watch does not look again
    EXPECT_EQ(queue->runUntilIdle(), 1u);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(queue->pendingCount(), 0u);

    signal();
    ASSERT_TRUE(waitForPosted(1));
    queue->runUntilIdle();
    EXPECT_EQ(calls, 2);
}

// Destroying the watch cancels a callback it had already posted, so running the queue afterwards
// calls nothing.
TEST_F(ReadableWatchTest, ACallbackQueuedBeforeTheWatchEndedDoesNotRun) {
    int calls = 0;
    auto watch = ReadableWatch::create(fd, [&] { ++calls; });
    signal();
    ASSERT_TRUE(waitForPosted(1));
    watch.reset();
    queue->runUntilIdle();
    EXPECT_EQ(calls, 0);
}

// A factory set with setFactory makes the watches, so its null result makes create() fail.
// Clearing the factory restores the default maker, which refuses a negative fd.
TEST_F(ReadableWatchTest, AnInstalledFactoryMakesTheWatches) {
    int made = 0;
    ReadableWatch::setFactory([&](int, ReadableWatch::Callback) {
        ++made;
        return std::unique_ptr<ReadableWatch>();
    });
    EXPECT_FALSE(ReadableWatch::create(fd, [] {}));
    EXPECT_EQ(made, 1);
    ReadableWatch::setFactory(nullptr);
    EXPECT_TRUE(ReadableWatch::create(fd, [] {}));
    EXPECT_FALSE(ReadableWatch::create(-1, [] {}));
}

} // namespace
} // namespace lumaret

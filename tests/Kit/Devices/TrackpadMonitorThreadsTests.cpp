// Observers come and go, the handler changes and the monitor restarts while
// the real library's reader threads deliver frames. Run under ThreadSanitizer
// in CI.

#include "Kit/Touch/MultitouchAPI.h"
#include "Kit/Touch/TrackpadMonitor.h"
#include "Platform/Log/CapturingLogSink.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace lumaret {
namespace {

// Two pads with a finger resting on each for a long while: a stream of
// recorded frames first, heartbeats after.
std::string recording() {
    std::string text = R"({"device":{"id":1,"builtIn":true,"widthMM":100,"heightMM":60}})"
                       "\n"
                       R"({"device":{"id":2,"builtIn":false}})"
                       "\n";
    for (int i = 0; i < 200; ++i)
        for (int device = 1; device <= 2; ++device)
            text += R"({"t":)" + std::to_string(i * 0.0005) + R"(,"device":)" +
                    std::to_string(device) + R"(,"touches":[{"id":1,"state":)" +
                    (i == 0 ? "3" : "4") + R"(,"x":0.5,"y":0.5}]})" + "\n";
    for (int device = 1; device <= 2; ++device)
        text += R"({"t":600,"device":)" + std::to_string(device) + R"(,"touches":[]})" + "\n";
    return text;
}

// Counts frames; held by the closures that the monitor copies, so a frame in
// flight after a removal still finds it alive.
struct Counter {
    std::atomic<int> frames{0};
};

bool waitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(TrackpadMonitorThreads, ObserversHandlersAndRestartsWhileFramesFlow) {
    const std::string path =
        ::testing::TempDir() + "lumaret-threads-" + std::to_string(::getpid()) + ".jsonl";
    std::ofstream(path) << recording();
    ::setenv("LUMARET_TOUCH_REPLAY", path.c_str(), 1);
    MultitouchAPI::restoreSharedForTesting();
    ScopedLogCapture log; // keeps the journal quiet
    TrackpadMonitor& monitor = TrackpadMonitor::shared();

    auto handled = std::make_shared<Counter>();
    monitor.setOnFrame([handled](const TouchFrame&) { handled->frames++; });
    ASSERT_EQ(monitor.start(), 2);

    // Another thread adds and removes observers and swaps the handler all along.
    std::atomic<bool> finished{false};
    std::atomic<int> churns{0};
    std::thread churn([&] {
        while (!finished) {
            auto seen = std::make_shared<Counter>();
            const int token =
                monitor.addFrameObserver([seen](const TouchFrame&) { seen->frames++; });
            monitor.setOnFrame([handled](const TouchFrame& frame) {
                if (!frame.touches.empty())
                    handled->frames++;
            });
            (void)monitor.trackpads();
            monitor.removeFrameObserver(token);
            churns++;
        }
    });

    for (int restart = 0; restart < 20; ++restart) {
        const int before = handled->frames;
        ASSERT_TRUE(waitUntil([&] { return handled->frames > before + 5; })) << restart;
        ASSERT_EQ(monitor.start(), 2);
        EXPECT_TRUE(monitor.isRunning());
    }
    ASSERT_TRUE(waitUntil([&] { return churns > 20; }));
    finished = true;
    churn.join();

    monitor.setOnFrame(nullptr);
    monitor.stop();
    monitor.stop();
    EXPECT_FALSE(monitor.isRunning());

    ::unsetenv("LUMARET_TOUCH_REPLAY");
    std::remove(path.c_str());
}

} // namespace
} // namespace lumaret

// The Kit with the real multitouch library, playing a recording.

#include "Kit/Touch/MultitouchAPI.h"
#include "Kit/Touch/TrackpadActuator.h"
#include "Kit/Touch/TrackpadMonitor.h"
#include "Platform/Log/CapturingLogSink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace lumaret {
namespace {

using ::testing::ElementsAre;

// Frames handed to the frame handler on the library's reader thread.
class FrameInbox {
public:
    // Runs on the reader thread. notify_all wakes waitFor so it can check its predicate again.
    void take(const TouchFrame& frame) {
        std::lock_guard lock(mutex_);
        frames_.push_back(frame);
        arrived_.notify_all();
    }
    // Waits (generously) until `done` holds for the frames so far.
    template <class Predicate> bool waitFor(Predicate done) {
        std::unique_lock lock(mutex_);
        // Gives up after 20 s and returns false, so the test fails instead of hanging.
        return arrived_.wait_for(lock, std::chrono::seconds(20), [&] { return done(frames_); });
    }
    // Returns a copy made under the lock, so the caller can use it while frames keep arriving.
    std::vector<TouchFrame> frames() {
        std::lock_guard lock(mutex_);
        return frames_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<TouchFrame> frames_;
};

class ReplayEndToEnd : public ::testing::Test {
protected:
    // Puts back the real library binding in case an earlier test swapped in the fake. Without the
    // library every test here stops at once and prints the path.
    void SetUp() override {
        MultitouchAPI::restoreSharedForTesting();
        ASSERT_TRUE(TrackpadMonitor::isAvailable()) << multitouchLibraryPath();
    }
    // The second stop() releases what the first one retired. The variable and the file are removed
    // so the next test starts clean.
    void TearDown() override {
        TrackpadMonitor::shared().setOnFrame(nullptr);
        TrackpadMonitor::shared().stop();
        TrackpadMonitor::shared().stop();
        ::unsetenv("LUMARET_TOUCH_REPLAY");
        std::remove(path_.c_str());
    }

    // Writes the recording as JSON lines and points LUMARET_TOUCH_REPLAY at it for start() to
    // play.
    void replay(const std::string& lines) {
        std::ofstream(path_) << lines;
        ::setenv("LUMARET_TOUCH_REPLAY", path_.c_str(), 1);
    }
    void listen() {
        TrackpadMonitor::shared().setOnFrame([this](const TouchFrame& f) { inbox.take(f); });
    }

    FrameInbox inbox;

private:
    // The process id in the name keeps concurrent test processes from sharing one recording.
    std::string path_ = ::testing::TempDir() + "lumaret-replay-" + std::to_string(::getpid());
};

// A break touch is the recording's last frame, so waiting for one waits for the whole playback.
bool hasBreak(const std::vector<TouchFrame>& frames) {
    for (const auto& frame : frames)
        for (const auto& touch : frame.touches)
            if (touch.phase == Touch::Phase::breakTouch)
                return true;
    return false;
}

// A device line, then three touch lines for one finger. The device line gives one trackpad and the
// only startup log line.
TEST_F(ReplayEndToEnd, RecordedFramesReachTheFrameHandler) {
    replay(R"({"device":{"id":7,"builtIn":true,"widthMM":157.8,"heightMM":97.8}})"
           "\n"
           R"({"t":0.0,"device":7,"touches":[{"id":3,"state":3,"x":0.97,"y":0.40}]})"
           "\n"
           R"({"t":0.3,"device":7,"touches":[{"id":3,"state":4,"x":0.97,"y":0.45,"size":1.5}]})"
           "\n"
           R"({"t":0.32,"device":7,"touches":[{"id":3,"state":5,"x":0.97,"y":0.45}]})"
           "\n");
    listen();
    ScopedLogCapture log;
    // start() returns the number of devices started, one here.
    ASSERT_EQ(TrackpadMonitor::shared().start(), 1);
    EXPECT_THAT(TrackpadMonitor::shared().trackpads(),
                ElementsAre(TrackpadInfo{7, true, 157.8, 97.8, std::nullopt}));
    EXPECT_THAT(log.messages(), ElementsAre("started trackpad 7 built-in 157.8 x 97.8 mm"));

    ASSERT_TRUE(inbox.waitFor(hasBreak));
    const auto frames = inbox.frames();
    // Taken after the wait, so every frame timestamp must be at or below it.
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();

    // The make, at least one heartbeat (the gap is long enough for dozens, even
    // on a loaded machine), the move, the break.
    ASSERT_GE(frames.size(), 4u);
    EXPECT_EQ(frames.front().touches,
              (std::vector{Touch{3, 0.97f, 0.40f, 0, 0, 1.0, Touch::Phase::makeTouch}}));
    EXPECT_EQ(frames.back().touches,
              (std::vector{Touch{3, 0.97f, 0.45f, 0, 0, 1.0, Touch::Phase::breakTouch}}));
    int beats = 0;
    double previous = 0;
    for (const TouchFrame& frame : frames) {
        EXPECT_EQ(frame.deviceID, 7u);
        // Monotonic clock seconds, in order.
        EXPECT_GE(frame.timestamp, previous);
        EXPECT_LE(frame.timestamp, now);
        previous = frame.timestamp;
        // A heartbeat repeats the finger as touching at the make's y of 0.40, before the move to
        // 0.45.
        if (frame.touches.at(0).phase == Touch::Phase::touching && frame.touches[0].y == 0.40f)
            ++beats;
    }
    EXPECT_GE(beats, 1);
    EXPECT_EQ(log.messages().size(), 1u); // nothing more was logged while playing
}

TEST_F(ReplayEndToEnd, AMalformedLineStopsTheRecordingWithOneError) {
    replay(R"({"device":{"id":9,"builtIn":false}})"
           "\n"
           R"({"t":0.0,"device":9,"touches":[]})"
           "\n"
           R"({"t":0.01,"device":9,"touches":[{"id":1,"state":4,"x":0.5}]})"
           "\n"
           R"({"t":0.02,"device":9,"touches":[]})"
           "\n");
    listen();
    ScopedLogCapture log;
    ASSERT_EQ(TrackpadMonitor::shared().start(), 1);
    EXPECT_THAT(TrackpadMonitor::shared().trackpads(),
                ElementsAre(TrackpadInfo{9, false, std::nullopt, std::nullopt, std::nullopt}));
    ASSERT_TRUE(inbox.waitFor([](const auto& frames) { return !frames.empty(); }));
    TrackpadMonitor::shared().stop();
    EXPECT_EQ(inbox.frames().size(), 1u);

    const auto records = log.sink().records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].level, LogLevel::error);
    EXPECT_EQ(records[0].message, "touch replay stopped: line 3: touch without y");
    // The error comes first in the log, ahead of the startup line. A device without sizes is
    // logged as size unknown, and one with builtIn false as external.
    EXPECT_EQ(records[1].message, "started trackpad 9 external size unknown");
}

// The log names the file, cleaned to one line like any text from outside.
TEST_F(ReplayEndToEnd, AMissingRecordingGivesNoDeviceAndTheLogNamesIt) {
    ::setenv("LUMARET_TOUCH_REPLAY", "/nonexistent/record\ning\x1b[2J\xff.jsonl", 1);
    ScopedLogCapture log;
    // Without a readable recording no device starts. In the logged path the newline becomes a
    // space and the escape and invalid bytes become U+FFFD, followed by the system's error text.
    EXPECT_EQ(TrackpadMonitor::shared().start(), 0);
    EXPECT_THAT(log.messages(),
                ElementsAre("touch replay stopped: cannot read the file /nonexistent/record "
                            "ing\uFFFD[2J\uFFFD.jsonl: No such file or directory"));
}

// devicesChanged() first clears what an earlier test left cached. Then a tick to pad 7 and a tick
// to the default both fail, and the fallback notice is logged just once.
TEST_F(ReplayEndToEnd, NoPadActuatesSoTheFallbackIsLoggedOnce) {
    replay(R"({"device":{"id":7,"builtIn":true}})"
           "\n");
    TrackpadActuator& actuator = TrackpadActuator::shared();
    // The actuator entry points are present even though no pad can take a tick.
    EXPECT_TRUE(actuator.isAvailable());
    actuator.devicesChanged();
    ScopedLogCapture log;
    EXPECT_FALSE(actuator.actuate(4, 7));
    EXPECT_FALSE(actuator.actuate(4));
    EXPECT_THAT(log.messages(), ElementsAre(TrackpadActuator::noActuatorMessage));
}

} // namespace
} // namespace lumaret

// Latency from a contact frame entering the edge controller to the first key
// of its step being posted, with the main loop idle when the frame arrives.
//
// The frame is handed in on this thread, as the multitouch callback thread
// does; the main queue is driven by the application's Qt driver on a loop
// thread of its own. The key goes through the real media-key path down to the
// event-posting seam, where a double notes the time. The modifier state is the
// process's real one (an X server round trip when $DISPLAY names one).
//
// Reported per run: the median and the 99th percentile in microseconds.
#include "App/EdgeController.h"
#include "App/Haptics.h"
#include "App/MainQueueDriver.h"
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/Input/EventPoster.h"
#include "Platform/Keyboard/KeyboardState.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lumaret {
namespace {

using Clock = std::chrono::steady_clock;

// Notes when the first event after `arm()` is posted.
class TimingPoster final : public EventPoster {
public:
    void arm() { posted_.store(Clock::time_point::min().time_since_epoch().count()); }
    std::optional<Clock::time_point> firstPost() const {
        const auto ticks = posted_.load();
        if (ticks == Clock::time_point::min().time_since_epoch().count())
            return std::nullopt;
        return Clock::time_point(Clock::duration(ticks));
    }

    void post(const SystemDefinedEvent&) override { note(); }
    void post(const KeyboardEvent&) override { note(); }
    void post(const ScrollWheelEvent&) override { note(); }

private:
    void note() {
        auto expected = Clock::time_point::min().time_since_epoch().count();
        posted_.compare_exchange_strong(expected, Clock::now().time_since_epoch().count());
    }

    std::atomic<Clock::rep> posted_{Clock::time_point::min().time_since_epoch().count()};
};

double seconds(Clock::time_point time) {
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

// The application's main loop, idle unless the controller gives it work.
class MainLoop {
public:
    MainLoop() {
        thread_ = std::thread([this] {
            int argc = 1;
            char name[] = "bench_app_latency";
            char* argv[] = {name, nullptr};
            QCoreApplication app(argc, argv);
            MainQueueDriver driver;
            {
                std::lock_guard lock(mutex_);
                app_ = &app;
            }
            ready_.notify_all();
            app.exec();
        });
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return app_ != nullptr; });
    }
    ~MainLoop() {
        DispatchQueue::main().async([] { QCoreApplication::quit(); });
        thread_.join();
    }

    // Waits until everything queued on the main loop so far has run.
    void settle() {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        DispatchQueue::main().async([&] {
            std::lock_guard lock(mutex);
            finished = true;
            done.notify_all();
        });
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return finished; });
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    QCoreApplication* app_ = nullptr;
    std::thread thread_;
};

EdgeController::Services services() {
    EdgeController::Services s;
    s.now = [] {
        return seconds(Clock::now());
    };
    s.pointerLocation = [] {
        return std::optional<PointerPoint>(PointerPoint{500, 300});
    };
    s.repin = [] {
    };
    s.beginHold = [](PointerPoint) {
    };
    s.endHold = [] {
    };
    s.eventTapInstalled = [] {
        return false;
    };
    s.suppressClicksFor = [](double) {
    };
    s.cancelClickGate = [] {
    };
    s.modifierFlags = [] {
        return KeyboardState::sharedPointer()->modifierFlags();
    };
    s.trusted = [] {
        return true;
    };
    s.showNotice = [](Notice) {
    };
    s.showDisplayLevel = [](double, std::uint32_t) {
    };
    s.volumeCanSet = [] {
        return true;
    };
    s.volumeCanMute = [] {
        return true;
    };
    s.volumeLevel = [] {
        return 0.5;
    };
    s.outputDevice = [] {
        return std::uint32_t{1};
    };
    s.brightnessCandidates = [] {
        return std::vector<DisplayCandidate>();
    };
    s.brightnessStart = [](const BrightnessTarget::Choice&) {
        return std::optional<double>();
    };
    s.keyboardAvailable = [] {
        return false;
    };
    s.keyboardStart = [] {
        return std::optional<double>();
    };
    s.keyboardLastKnown = [](double) {
    };
    s.ddcRefreshLevel = [](std::uint32_t, double) {
    };
    s.ddcRead = [](std::uint32_t, std::function<void(std::optional<double>)> done) {
        done(std::nullopt);
    };
    s.ddcSet = [](double, std::uint32_t) {
    };
    s.pressMediaKey = [](MediaKey key, bool fine) {
        press(key, fine);
    };
    s.pressChord = [](const KeyChord&) {
    };
    s.scroll = [](std::int64_t) {
    };
    s.runSystemAction = [](CornerAction, const std::optional<std::string>&,
                           std::function<void(Notice)>) {
        return std::optional<Notice>();
    };
    s.frontmostBundleID = [] {
        return std::optional<std::string>();
    };
    s.trackpads = [] {
        return std::vector<TrackpadInfo>{{1, true, 157.8, 97.8, 105}};
    };
    s.setFrameHandler = [](std::function<void(const TouchFrame&)>) {
    };
    return s;
}

TouchFrame frame(std::int32_t finger, double y, Touch::Phase phase) {
    Touch touch;
    touch.id = finger;
    touch.x = 0.98;
    touch.y = y;
    touch.size = 1.0;
    touch.phase = phase;
    return TouchFrame{seconds(Clock::now()), {touch}, 1};
}

double percentile(std::vector<double> sorted, double fraction) {
    if (sorted.empty())
        return 0;
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

void BM_FrameToPostedKey(benchmark::State& state) {
    Haptics::setActuator([](std::int32_t, std::optional<std::uint64_t>) { return false; });
    Haptics::setPerformer([](Haptics::Fallback) {});
    const auto poster = std::make_shared<TimingPoster>();
    EventPoster::install(poster);
    MainLoop loop;
    std::vector<double> samples;
    {
        EdgeController controller(services());
        LumaretSettings settings;
        settings.layout.edges[Edge::right] = SlideAction::volume;
        DispatchQueue::main().async([&] {
            controller.apply(settings);
            controller.start();
        });
        loop.settle();

        // A finger that has begun a slide up the right edge.
        double y = 0.3;
        controller.process(frame(1, y, Touch::Phase::makeTouch));
        for (int i = 0; i < 10; ++i) {
            y += 0.01;
            controller.process(frame(1, y, Touch::Phase::touching));
        }
        loop.settle();

        // Each frame moves a tenth of the pad, up then down, so each presses a key.
        double direction = -1;
        int missed = 0;
        for (auto _ : state) {
            direction = -direction;
            y += 0.1 * direction;
            const TouchFrame next = frame(1, y, Touch::Phase::touching);
            poster->arm();
            const auto entered = Clock::now();
            controller.process(next);
            loop.settle();
            if (const auto posted = poster->firstPost())
                samples.push_back(
                    std::chrono::duration<double, std::micro>(*posted - entered).count());
            else
                ++missed;
        }
        controller.process(frame(1, y, Touch::Phase::breakTouch));
        loop.settle();
        state.counters["missed"] = missed;
    }
    std::sort(samples.begin(), samples.end());
    state.counters["p50_us"] = percentile(samples, 0.5);
    state.counters["p99_us"] = percentile(samples, 0.99);
    state.counters["max_us"] = samples.empty() ? 0 : samples.back();
    EventPoster::install(nullptr);
    Haptics::resetForTesting();
}
BENCHMARK(BM_FrameToPostedKey)->Iterations(5000)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
} // namespace lumaret

// A slide along the right edge on the real path, timed from each contact frame
// to the first key it presses, and counted for heap allocations per frame.
//
// The frames come from the multitouch library's own reader thread, playing a
// recording made here: a finger on the right edge moving a tenth of the pad
// every 8 ms for six seconds, so that every frame presses a volume key and the
// main loop is idle in between, as it is on a real pad. Each frame goes through
// the library's delivery, the monitor, the edge controller, the main queue
// (driven by the application's Qt driver) and the media-key path down to the
// event-posting seam, where a double notes the time. The latency of a frame is
// from the reader's timestamp on the frame to that first post.
//
//   headless      no display: no pointer hold, no modifier state to read.
//   heldPointer   the X server of $DISPLAY (run it under xvfb-run): the event
//                 tap installed, the pointer held at the slide's anchor, the
//                 modifier state read as the application reads it, and the
//                 pointer pushed by a fake device every 8 ms as the finger on
//                 a real pad would push it. Skipped without a display.
//
// Every malloc, calloc, realloc and aligned allocation of the process is
// counted (operator new comes through malloc), per thread: the reader thread
// and the main loop, over the frames of the slide's middle. Reported as
// counters: p50_us, p99_us, max_us, frames, keyed (frames that pressed a key),
// touch_allocs_per_frame (the whole reader thread: the library's frame source
// and delivery, the monitor, the controller), handler_allocs_per_frame (the
// controller's part of it), main_allocs_per_frame, warps (the pointer warps
// of the whole slide). Figures, not pass or fail.
//
// MonitorDelivery: the monitor's own part, a contact callback of a test double
// of the library to the frame handler, counted the same way.
#include "App/EdgeController.h"
#include "App/Haptics.h"
#include "App/MainQueueDriver.h"
#include "App/System/EventTap.h"
#include "App/System/MediaKey.h"
#include "App/System/PointerFreeze.h"
#include "App/System/Volume.h"
#include "Kit/Touch/MultitouchAPI.h"
#include "Kit/Touch/TrackpadMonitor.h"
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/Input/EventPoster.h"
#include "Platform/Keyboard/KeyboardState.h"
#include "Platform/Multitouch/FakeMultitouch.h"
#include "Platform/Pointer/CountingPointerSystem.h"
#include "Platform/Pointer/PointerSystem.h"
#include "Platform/Pointer/X11PointerSystem.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Every allocation of the process passes here; the thread's tally, when it has
// one, counts it. glibc's own entry points do the work.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* pointer);
}

namespace {
thread_local std::atomic<std::uint64_t>* allocationTally = nullptr;

inline void noteAllocation() {
    if (std::atomic<std::uint64_t>* tally = allocationTally)
        tally->fetch_add(1, std::memory_order_relaxed);
}
} // namespace

extern "C" {
void* malloc(std::size_t size) noexcept {
    noteAllocation();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    noteAllocation();
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) noexcept {
    noteAllocation();
    return __libc_realloc(pointer, size);
}
void free(void* pointer) noexcept {
    __libc_free(pointer);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
    noteAllocation();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    noteAllocation();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    noteAllocation();
    void* pointer = __libc_memalign(alignment, size);
    if (pointer == nullptr)
        return 12; // ENOMEM
    *out = pointer;
    return 0;
}
void* valloc(std::size_t size) noexcept {
    noteAllocation();
    return __libc_memalign(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), size);
}
}

namespace lumaret {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double frameInterval = 0.008;
constexpr double slideSeconds = 6.0;
constexpr double leadIn = 0.5; // the launch settles before the finger lands
constexpr int slideFrames = static_cast<int>(slideSeconds / frameInterval);
// Allocations are counted between these frames: after the slide has begun and
// every buffer has grown, before the lift.
constexpr int countFrom = 100;
constexpr int countTo = slideFrames - 20;

std::atomic<std::uint64_t> touchAllocations{0};
std::atomic<std::uint64_t> mainAllocations{0};
std::atomic<std::uint64_t> handlerAllocations{0};

double seconds(Clock::time_point time) {
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

// Notes, for each frame, how long after it the first event was posted. Runs on
// the main thread, which it must not make allocate: the samples have their room.
class TimingPoster final : public EventPoster {
public:
    TimingPoster() { samples_.reserve(slideFrames + 16); }

    // The reader thread saw a frame stamped `timestamp`.
    void frame(double timestamp) {
        frameAt_.store(timestamp);
        armed_.store(true);
    }
    std::vector<double> samples() const {
        std::lock_guard lock(mutex_);
        return samples_;
    }

    void post(const SystemDefinedEvent&) override { note(); }
    void post(const KeyboardEvent&) override { note(); }
    void post(const ScrollWheelEvent&) override { note(); }

private:
    void note() {
        if (!armed_.exchange(false))
            return;
        const double latency = seconds(Clock::now()) - frameAt_.load();
        std::lock_guard lock(mutex_);
        if (samples_.size() < samples_.capacity())
            samples_.push_back(latency * 1e6);
    }

    std::atomic<double> frameAt_{0};
    std::atomic<bool> armed_{false};
    mutable std::mutex mutex_;
    std::vector<double> samples_;
};

// The application's main loop on a thread of its own, idle unless given work.
class MainLoop {
public:
    MainLoop() {
        thread_ = std::thread([this] {
            allocationTally = &mainAllocations;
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
            allocationTally = nullptr;
        });
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return app_ != nullptr; });
    }
    ~MainLoop() {
        DispatchQueue::main().async([] { QCoreApplication::quit(); });
        thread_.join();
    }

    // Runs `work` on the main loop and waits for it.
    void run(const std::function<void()>& work) {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        DispatchQueue::main().async([&] {
            work();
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

// A finger lands on the right edge, then moves a tenth of the pad up or down
// every frame, then lifts.
std::string recording() {
    std::string text =
        R"({"device":{"id":1,"builtIn":true,"widthMM":157.8,"heightMM":97.8,"family":105}})"
        "\n";
    const auto line = [&](int index, int state, double y) {
        char buffer[160];
        std::snprintf(buffer, sizeof buffer,
                      R"({"t":%.4f,"device":1,"touches":[{"id":1,"state":%d,"x":0.98,"y":%.3f}]})"
                      "\n",
                      leadIn + index * frameInterval, state, y);
        text += buffer;
    };
    line(0, 3, 0.40);
    for (int i = 1; i <= slideFrames; ++i)
        line(i, 4, (i % 2) == 1 ? 0.50 : 0.40);
    line(slideFrames + 1, 5, 0.40);
    text += R"({"t":)" + std::to_string(leadIn + (slideFrames + 2) * frameInterval) +
            R"(,"device":1,"touches":[]})" + "\n";
    return text;
}

EdgeController::Services services(bool live) {
    EdgeController::Services s;
    s.now = [] {
        return seconds(Clock::now());
    };
    if (live) {
        s.pointerLocation = [] {
            return PointerFreeze::pointerLocation();
        };
        s.repin = [] {
            PointerFreeze::shared().repin();
        };
        s.beginHold = [](PointerPoint point) {
            PointerFreeze::shared().begin(point);
        };
        s.endHold = [] {
            PointerFreeze::shared().end();
        };
        s.eventTapInstalled = [] {
            return EventTap::shared().isInstalled();
        };
    } else {
        s.pointerLocation = [] {
            return std::optional<PointerPoint>();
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
    }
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
    // The sound server's default sink as the application reads it for every
    // move of a volume slide (0 without a server).
    s.outputDevice = [] {
        return Volume::outputDevice();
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
        return TrackpadMonitor::shared().trackpads();
    };
    s.setFrameHandler = [](std::function<void(const TouchFrame&)>) {
        // Installed below, behind the bench's own handler.
    };
    return s;
}

double percentile(const std::vector<double>& sorted, double fraction) {
    if (sorted.empty())
        return 0;
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

// What the frame handler records on the reader thread.
struct FrameCount {
    std::atomic<int> frames{0};
    std::atomic<bool> lifted{false};
    std::array<std::atomic<std::uint64_t>, 2> touchAt{};
    std::array<std::atomic<std::uint64_t>, 2> mainAt{};
};

// Pushes the pointer as a finger on a real pad pushes it, until stopped.
class PointerPusher {
public:
    PointerPusher() {
        thread_ = std::thread([this] {
            Display* display = XOpenDisplay(nullptr);
            if (display == nullptr)
                return;
            int step = 0;
            while (!stop_.load()) {
                const int dy = (step++ % 2) == 0 ? 4 : -4;
                XTestFakeRelativeMotionEvent(display, 0, dy, CurrentTime);
                XFlush(display);
                std::this_thread::sleep_for(std::chrono::milliseconds(8));
            }
            XCloseDisplay(display);
        });
    }
    ~PointerPusher() {
        stop_.store(true);
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void slide(benchmark::State& state, bool heldPointer) {
    const char* display = std::getenv("DISPLAY");
    if (heldPointer && (display == nullptr || *display == '\0')) {
        state.SkipWithError("no display: run under xvfb-run");
        for (auto _ : state) {
        }
        return;
    }
    const auto folder =
        std::filesystem::temp_directory_path() /
        ("lumaret-bench-" + std::to_string(::getpid()) + (heldPointer ? "-held" : "-headless"));
    std::filesystem::create_directories(folder);
    const auto replay = folder / "slide.jsonl";
    std::ofstream(replay) << recording();
    ::setenv("LUMARET_TOUCH_REPLAY", replay.c_str(), 1);

    Haptics::setActuator([](std::int32_t, std::optional<std::uint64_t>) { return false; });
    Haptics::setPerformer([](Haptics::Fallback) {});
    const auto poster = std::make_shared<TimingPoster>();
    EventPoster::install(poster);
    std::shared_ptr<CountingPointerSystem> pointer;
    if (heldPointer) {
        pointer = std::make_shared<CountingPointerSystem>(X11PointerSystem::open());
        PointerSystem::install(pointer);
        KeyboardState::install(nullptr); // the session's: the X server's
    } else {
        PointerSystem::install(std::make_shared<NoPointerSystem>());
        KeyboardState::install(std::make_shared<NoKeyboardState>());
    }
    KeyboardState::sharedPointer();

    for (auto _ : state) {
        MainLoop loop;
        EdgeController controller(services(heldPointer));
        if (heldPointer)
            loop.run([] { EventTap::shared().install(); });
        std::unique_ptr<PointerPusher> pusher;
        if (heldPointer)
            pusher = std::make_unique<PointerPusher>();

        FrameCount count;
        handlerAllocations.store(0);
        TrackpadMonitor& monitor = TrackpadMonitor::shared();
        monitor.setOnFrame([&](const TouchFrame& frame) {
            allocationTally = &touchAllocations;
            const int index = count.frames.fetch_add(1);
            poster->frame(frame.timestamp);
            if (index == countFrom || index == countTo) {
                const std::size_t at = index == countFrom ? 0 : 1;
                count.touchAt[at].store(touchAllocations.load());
                count.mainAt[at].store(mainAllocations.load());
            }
            const std::uint64_t beforeHandler = touchAllocations.load();
            controller.process(frame);
            if (index > countFrom && index <= countTo)
                handlerAllocations.fetch_add(touchAllocations.load() - beforeHandler);
            if (frame.touches.empty())
                count.lifted.store(true);
        });
        if (monitor.start() != 1) {
            state.SkipWithError("the multitouch library did not play the recording");
            break;
        }
        LumaretSettings settings;
        settings.layout.edges[Edge::right] = SlideAction::volume;
        settings.holdPointer = heldPointer;
        loop.run([&] {
            controller.apply(settings);
            controller.start();
        });

        const auto deadline =
            Clock::now() + std::chrono::duration<double>(leadIn + slideSeconds + 5);
        while (!count.lifted.load() && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        loop.run([] {});
        monitor.setOnFrame(nullptr);
        monitor.stop();
        pusher.reset();
        if (heldPointer)
            loop.run([] { EventTap::shared().uninstall(); });

        std::vector<double> samples = poster->samples();
        std::sort(samples.begin(), samples.end());
        const double counted = countTo - countFrom;
        state.counters["p50_us"] = percentile(samples, 0.5);
        state.counters["p99_us"] = percentile(samples, 0.99);
        state.counters["max_us"] = samples.empty() ? 0 : samples.back();
        state.counters["frames"] = count.frames.load();
        state.counters["keyed"] = static_cast<double>(samples.size());
        state.counters["touch_allocs_per_frame"] =
            static_cast<double>(count.touchAt[1].load() - count.touchAt[0].load()) / counted;
        state.counters["handler_allocs_per_frame"] =
            static_cast<double>(handlerAllocations.load()) / counted;
        state.counters["main_allocs_per_frame"] =
            static_cast<double>(count.mainAt[1].load() - count.mainAt[0].load()) / counted;
        state.counters["warps"] = pointer ? pointer->warps.load() : 0;
    }

    EventPoster::install(nullptr);
    PointerSystem::install(nullptr);
    KeyboardState::install(nullptr);
    Haptics::resetForTesting();
    ::unsetenv("LUMARET_TOUCH_REPLAY");
    std::filesystem::remove_all(folder);
}

void BM_SlideFrameToKey_headless(benchmark::State& state) {
    slide(state, false);
}
void BM_SlideFrameToKey_heldPointer(benchmark::State& state) {
    slide(state, true);
}
// One contact record of 96 bytes: a finger touching at (x, y).
std::array<unsigned char, contactRecordSize> record(float x, float y) {
    std::array<unsigned char, contactRecordSize> bytes{};
    const std::int32_t id = 1;
    const std::int32_t touching = 4;
    const float size = 1;
    std::memcpy(bytes.data() + 16, &id, sizeof id);
    std::memcpy(bytes.data() + 20, &touching, sizeof touching);
    std::memcpy(bytes.data() + 32, &x, sizeof x);
    std::memcpy(bytes.data() + 36, &y, sizeof y);
    std::memcpy(bytes.data() + 48, &size, sizeof size);
    return bytes;
}

void BM_MonitorDelivery(benchmark::State& state) {
    FakeMultitouch& fake = FakeMultitouch::instance();
    fake.reset();
    FakeMultitouch::Device pad;
    pad.id = 1;
    FakeMultitouch::Device& device = fake.addListed(pad);
    MultitouchAPI::setSharedForTesting(MultitouchAPI::fromSymbols(&FakeMultitouch::symbol));
    TrackpadMonitor& monitor = TrackpadMonitor::shared();
    monitor.start();
    std::size_t touches = 0;
    monitor.setOnFrame([&](const TouchFrame& frame) { touches += frame.touches.size(); });
    const int observer =
        monitor.addFrameObserver([&](const TouchFrame& frame) { touches += frame.touches.size(); });
    const MTContactFrameCallback callback = device.callbacks.at(0);
    const auto wire = record(0.98F, 0.5F);

    std::atomic<std::uint64_t> allocations{0};
    callback(FakeMultitouch::ref(device), wire.data(), 1, 0, 0); // the first grows the frame
    allocationTally = &allocations;
    std::int32_t frameNumber = 1;
    for (auto _ : state)
        callback(FakeMultitouch::ref(device), wire.data(), 1, 0, frameNumber++);
    allocationTally = nullptr;
    benchmark::DoNotOptimize(touches);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.load()) / static_cast<double>(state.iterations());

    monitor.removeFrameObserver(observer);
    monitor.setOnFrame(nullptr);
    monitor.stop();
    MultitouchAPI::restoreSharedForTesting();
}
BENCHMARK(BM_MonitorDelivery);

BENCHMARK(BM_SlideFrameToKey_headless)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_SlideFrameToKey_heldPointer)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
} // namespace lumaret

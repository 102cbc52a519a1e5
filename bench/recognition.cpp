// Cost of recognising one frame, and proof that steady-state frames do not touch
// the heap: this program counts every global operator new.
#include "Kit/Gesture/PadSpec.h"
#include "Kit/Gesture/TrackpadEngines.h"
#include "Kit/LumaretSettings.h"
#include "Kit/Touch/TouchFrame.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<std::int64_t> allocationCount{0};
}

void* operator new(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
namespace {
// Out of line: g++ 12, seeing new and free() meet in an inlined container,
// warns of a mismatch that is none.
[[gnu::noinline]] void release(void* p) noexcept {
    std::free(p);
}
} // namespace

void operator delete(void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}

namespace lumaret {
namespace {

constexpr std::uint64_t padID = 42;
constexpr double framePeriod = 0.008;

TrackpadEngines configuredEngines() {
    TrackpadEngines engines;
    engines.configure({{padID, 157.8, 97.8}}, LumaretSettings(), std::nullopt, {});
    return engines;
}

Touch finger(std::int32_t id, double x, double y, Touch::Phase phase = Touch::Phase::touching) {
    return {id, x, y, 0, 0, 1.0, phase};
}

// Runs `frames` round and round with rising times, and reports the heap
// allocations per frame of the timed loop.
void runFrames(benchmark::State& state, TrackpadEngines& engines, std::vector<TouchFrame> frames) {
    double now = 100;
    std::size_t next = 0;
    const std::int64_t before = allocationCount.load();
    for (auto _ : state) {
        TouchFrame& frame = frames[next];
        frame.timestamp = now;
        GestureEvents events = engines.process(frame);
        benchmark::DoNotOptimize(events);
        now += framePeriod;
        next = next + 1 == frames.size() ? 0 : next + 1;
    }
    const std::int64_t allocations = allocationCount.load() - before;
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// One finger sliding up and down the right edge, every frame a move.
void SlideFrame(benchmark::State& state) {
    TrackpadEngines engines = configuredEngines();
    engines.process({0, {finger(1, 0.97, 0.3, Touch::Phase::makeTouch)}, padID});
    engines.process({0.008, {finger(1, 0.97, 0.35)}, padID});
    if (!engines.isSliding()) {
        state.SkipWithError("the slide did not start");
        return;
    }
    std::vector<TouchFrame> frames;
    for (int i = 0; i < 200; ++i) {
        const int phase = i < 100 ? i : 200 - i;
        frames.push_back({0, {finger(1, 0.97, 0.35 + phase * 0.004)}, padID});
    }
    runFrames(state, engines, std::move(frames));
    if (!engines.isSliding())
        state.SkipWithError("the slide ended");
}
BENCHMARK(SlideFrame);

// A finger tapping the bottom-left corner again and again: touch-down, two
// frames down, lift, two empty frames. Every second tap completes a double tap.
void CornerTapFrame(benchmark::State& state) {
    TrackpadEngines engines = configuredEngines();
    const std::vector<TouchFrame> frames{
        {0, {finger(1, 0.03, 0.03, Touch::Phase::makeTouch)}, padID},
        {0, {finger(1, 0.03, 0.03)}, padID},
        {0, {finger(1, 0.031, 0.03)}, padID},
        {0, {finger(1, 0.031, 0.03, Touch::Phase::breakTouch)}, padID},
        {0, {}, padID},
        {0, {}, padID},
    };
    runFrames(state, engines, frames);
}
BENCHMARK(CornerTapFrame);

// Three fingers resting, one of them in an edge band: nothing to recognise.
void ThreeFingerFrame(benchmark::State& state) {
    TrackpadEngines engines = configuredEngines();
    const std::vector<Touch> three{finger(1, 0.97, 0.5), finger(2, 0.5, 0.5), finger(3, 0.4, 0.4)};
    engines.process({0, three, padID});
    std::vector<TouchFrame> frames;
    for (int i = 0; i < 8; ++i) {
        std::vector<Touch> moved = three;
        for (Touch& t : moved)
            t.y += i * 0.002;
        frames.push_back({0, moved, padID});
    }
    runFrames(state, engines, std::move(frames));
}
BENCHMARK(ThreeFingerFrame);

} // namespace
} // namespace lumaret

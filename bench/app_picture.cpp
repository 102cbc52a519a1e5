// The trackpad picture and its live feed.
//
// - LiveTouchesObserver: what one contact frame costs the multitouch callback
//   thread while a hop is already on its way (the steady state of a stream),
//   with the heap allocations it makes per frame.
// - LiveTouchesObserverSchedulingHop: the same when every frame finds the main
//   thread idle and queues the hop (posting to the main queue allocates there).
// - TwoPadsAt125Hz: ten seconds of two pads streaming at 125 Hz each on a
//   manual clock, the main thread idle: hops per second reach the main thread.
// - FullRepaint: the picture at the panel's size (316 points wide) and device
//   pixel ratio 2 with every layer cache empty.
// - HoverChange: a hover change followed by its repaint; counts the cached
//   layers painted again (none: hover moves only opacities).
#include "App/UI/Settings/PadView/LiveTouches.h"
#include "App/UI/Settings/PadView/PadView.h"
#include "Platform/Dispatch/ManualQueue.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

std::atomic<long> allocations{0};

} // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace lumaret {
namespace {

TouchFrame threeFingers() {
    TouchFrame frame;
    for (int i = 0; i < 3; ++i) {
        Touch t;
        t.id = i + 1;
        t.x = 0.2 + 0.3 * i;
        t.y = 0.5;
        t.phase = Touch::Phase::touching;
        frame.touches.push_back(t);
    }
    return frame;
}

// A feed on a manual main queue whose observer the benchmark calls directly.
struct FeedBench {
    FeedBench() {
        DispatchQueue::setMain(main);
        feed.setRefreshRate(60);
        feed.start();
    }
    ~FeedBench() {
        feed.stop();
        DispatchQueue::setMain(nullptr);
    }

    std::shared_ptr<ManualQueue> main = std::make_shared<ManualQueue>();
    TrackpadMonitor::FrameHandler observer;
    LiveTouches feed{{[this](TrackpadMonitor::FrameHandler h) {
                          observer = std::move(h);
                          return 1;
                      },
                      [this](int) { observer = nullptr; }},
                     [this] { return main->now(); }};
};

void LiveTouchesObserver(benchmark::State& state) {
    FeedBench bench;
    const TouchFrame frame = threeFingers();
    bench.observer(frame); // queues the hop; later frames only refresh the box
    const long before = allocations.load();
    for (auto _ : state)
        bench.observer(frame);
    state.counters["allocs_per_frame"] =
        double(allocations.load() - before) / double(state.iterations());
}
BENCHMARK(LiveTouchesObserver);

void LiveTouchesObserverSchedulingHop(benchmark::State& state) {
    FeedBench bench;
    const TouchFrame frame = threeFingers();
    long allocs = 0;
    for (auto _ : state) {
        const long before = allocations.load();
        bench.observer(frame);
        allocs += allocations.load() - before;
        state.PauseTiming();
        bench.main->advance(1); // the hop runs; the next frame finds none waiting
        state.ResumeTiming();
    }
    state.counters["allocs_per_frame"] = double(allocs) / double(state.iterations());
}
BENCHMARK(LiveTouchesObserverSchedulingHop);

void TwoPadsAt125Hz(benchmark::State& state) {
    constexpr double seconds = 10;
    constexpr double period = 1 / 125.0;
    double hopsPerSecond = 0;
    for (auto _ : state) {
        FeedBench bench;
        int publishes = 0;
        const Subscription counting =
            bench.feed.subscribe([&](const LiveTouches::Points&) { ++publishes; });
        TouchFrame a = threeFingers();
        TouchFrame b = threeFingers();
        b.deviceID = 2;
        // Pad B reports 3 ms after pad A; the idle main queue runs hops as they fall due.
        for (int k = 0; k * period < seconds; ++k) {
            bench.main->advance(k * period - bench.main->now());
            bench.observer(a);
            bench.main->advance(0.003);
            bench.observer(b);
        }
        bench.main->advance(1);
        hopsPerSecond = (publishes - 1) / seconds; // the last stop() publishes once more
    }
    state.counters["hops_per_second"] = hopsPerSecond;
    state.counters["frames_per_second"] = 250;
}
BENCHMARK(TwoPadsAt125Hz)->Iterations(1)->Unit(benchmark::kMillisecond);

QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "bench_app_picture";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

// The panel's picture: 316 x 143 points at device pixel ratio 2.
void paintAtPanelSize(PadDrawing& drawing, QImage& image) {
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const double scale = 316.0 / 624.0;
    painter.scale(scale, scale);
    drawing.paint(painter);
}

QImage panelImage() {
    QImage image(QSize(316, 143) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    return image;
}

PadDrawingInputs standardInputs(std::optional<PadRegion> hover) {
    return {ActionLayout::standard(), EdgeWidth::medium, PadViewModel::modeFor(hover), hover,
            false};
}

void FullRepaint(benchmark::State& state) {
    application();
    FeedBench bench;
    QImage image = panelImage();
    for (auto _ : state) {
        state.PauseTiming();
        auto drawing = std::make_unique<PadDrawing>(bench.feed, [] { return 0.0; });
        drawing->setInputs(standardInputs(std::nullopt));
        state.ResumeTiming();
        paintAtPanelSize(*drawing, image);
        state.PauseTiming();
        drawing.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FullRepaint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void HoverChange(benchmark::State& state) {
    application();
    FeedBench bench;
    QImage image = panelImage();
    double clock = 0;
    PadDrawing drawing(bench.feed, [&] { return clock; });
    drawing.setInputs(standardInputs(std::nullopt));
    paintAtPanelSize(drawing, image);
    const int before = drawing.repaints().total();
    bool hovered = false;
    for (auto _ : state) {
        hovered = !hovered;
        drawing.setInputs(standardInputs(hovered ? std::optional(PadRegion::edge(Edge::right))
                                                 : std::nullopt));
        clock += 0.1; // halfway through the fade
        paintAtPanelSize(drawing, image);
    }
    state.counters["layer_repaints"] = drawing.repaints().total() - before;
}
BENCHMARK(HoverChange)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace lumaret

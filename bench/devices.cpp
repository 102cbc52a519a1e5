// The cost of one contact frame from evdev events to the frame handler: the
// library's conversion (events to records, records to the wire) and the Kit's
// delivery (records to a TouchFrame, handler and observer). Target: < 2 µs.

#include "Kit/Touch/MultitouchAPI.h"
#include "Kit/Touch/TrackpadMonitor.h"
#include "Platform/Multitouch/EvdevFrameAssembler.h"
#include "Platform/Multitouch/FakeMultitouch.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace lumaret {
namespace {

using namespace multitouch;

// Builds one evdev event with every other field zeroed, the timestamp included.
input_event event(std::uint16_t type, std::uint16_t code, std::int32_t value) {
    input_event e{};
    e.type = type;
    e.code = code;
    e.value = value;
    return e;
}

// Times one frame of 1, 2 or 3 moving fingers, from raw events through encoding to the monitor's
// handler and observer.
void ConvertAndDeliverFrame(benchmark::State& state) {
    const int fingers = static_cast<int>(state.range(0));
    FakeMultitouch& fake = FakeMultitouch::instance();
    fake.reset();
    FakeMultitouch::Device pad;
    pad.id = 1;
    FakeMultitouch::Device& device = fake.addListed(pad);
    // The monitor talks to the fake library from here until restoreSharedForTesting() at the end.
    MultitouchAPI::setSharedForTesting(MultitouchAPI::fromSymbols(&FakeMultitouch::symbol));
    TrackpadMonitor& monitor = TrackpadMonitor::shared();
    monitor.start();
    std::size_t touches = 0;
    monitor.setOnFrame([&](const TouchFrame& frame) { touches += frame.touches.size(); });
    const int observer =
        monitor.addFrameObserver([&](const TouchFrame& frame) { touches += frame.touches.size(); });
    // The contact-frame callback the fake holds for the pad once the monitor has started; at()
    // throws if it holds none.
    const MTContactFrameCallback callback = device.callbacks.at(0);

    TouchpadAxes axes;
    axes.x = {0, 3000, 30};
    axes.y = {0, 2000, 30};
    ContactSize::Axes size;
    size.touchMajor = AxisRange{0, 1000, 30};
    axes.contactSize = ContactSize(size);
    axes.slotCount = 5;
    EvdevFrameAssembler assembler(axes);
    // Before timing, each finger gets a tracking id (100, 101, ...) in slots 0 onward, and a
    // SYN_REPORT closes that frame, so every timed frame moves fingers already down.
    for (int f = 0; f < fingers; ++f) {
        assembler.feed(event(EV_ABS, ABS_MT_SLOT, f));
        assembler.feed(event(EV_ABS, ABS_MT_TRACKING_ID, 100 + f));
    }
    assembler.feed(event(EV_SYN, SYN_REPORT, 0));

    std::vector<unsigned char> wire;
    std::int32_t frameNumber = 0;
    std::int32_t x = 0;
    for (auto _ : state) {
        // Every finger moves: a slot, two positions and a major axis each.
        x = (x + 7) % 3000;
        for (int f = 0; f < fingers; ++f) {
            assembler.feed(event(EV_ABS, ABS_MT_SLOT, f));
            assembler.feed(event(EV_ABS, ABS_MT_POSITION_X, x));
            assembler.feed(event(EV_ABS, ABS_MT_POSITION_Y, 1000 + f));
            assembler.feed(event(EV_ABS, ABS_MT_TOUCH_MAJOR, 240));
        }
        const auto frame = assembler.feed(event(EV_SYN, SYN_REPORT, 0));
        // wire is reused across iterations, so encoding can write into buffer space it already
        // has.
        encodeContactRecords(frame->records, wire);
        callback(FakeMultitouch::ref(device), wire.data(),
                 static_cast<std::int32_t>(frame->records.size()), frame->timestamp, frameNumber++);
    }
    benchmark::DoNotOptimize(touches);
    // One item per delivered frame.
    state.SetItemsProcessed(state.iterations());

    // Setup is undone in reverse order, then the shared library is restored for later benchmarks.
    monitor.removeFrameObserver(observer);
    monitor.setOnFrame(nullptr);
    monitor.stop();
    monitor.stop();
    MultitouchAPI::restoreSharedForTesting();
}
BENCHMARK(ConvertAndDeliverFrame)->Arg(1)->Arg(2)->Arg(3);

} // namespace
} // namespace lumaret

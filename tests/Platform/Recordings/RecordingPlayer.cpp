/*
 * Plays a recording through the same path a live pad takes. It builds a libevdev device from the
 * recording, looks up its quirks and profile, and stops with the refusal text if the profile is
 * refused. Otherwise it configures the trackpad engines for that single pad with default settings,
 * then feeds the events packet by packet to a fake event source that a TouchpadReader reads. Each
 * frame the reader emits is kept, then encoded onto the wire, decoded as a TouchFrame and passed
 * to the engines, whose gestures are kept as well. Options let reading start late and let a run of
 * packets be lost to an overflow.
 */
#include "tests/Platform/Recordings/RecordingPlayer.h"

#include "Kit/Gesture/PadSpec.h"
#include "Kit/Gesture/TrackpadEngines.h"
#include "Kit/LumaretSettings.h"
#include "Kit/Touch/TouchFrame.h"
#include "Platform/Multitouch/DeviceIdentity.h"
#include "Platform/Multitouch/FakeEvdevEvents.h"
#include "Platform/Multitouch/TouchpadReader.h"

#include <libevdev/libevdev.h>

#include <memory>
#include <variant>

namespace lumaret::recordings {

namespace {
using namespace multitouch;

// The TrackpadInfo and every frame carry this one id, so the engines treat all frames as coming
// from the configured pad.
constexpr std::uint64_t padID = 1;
// Heartbeats go on this long after the last event (a cut recording may end
// with a finger down).
constexpr double tail = 0.5;

struct LibevdevDeleter {
    void operator()(libevdev* device) const { libevdev_free(device); }
};
} // namespace

// Example: A, B, SYN_REPORT, C gives one packet [A, B, SYN_REPORT]; C never reaches a SYN_REPORT,
// so it is dropped.
std::vector<std::vector<input_event>> packetsOf(const std::vector<input_event>& events) {
    std::vector<std::vector<input_event>> packets;
    std::vector<input_event> packet;
    for (const input_event& event : events) {
        packet.push_back(event);
        if (event.type == EV_SYN && event.code == SYN_REPORT) {
            packets.push_back(std::move(packet));
            // A moved-from vector is valid but its contents are unspecified, so it is cleared
            // before the next packet is built in it.
            packet.clear();
        }
    }
    return packets;
}

const QuirksDatabase& systemQuirks() {
    // This is a function-local static, so the quirks are loaded once, on the first call, and
    // shared by every test after it.
    static const QuirksDatabase database =
        QuirksDatabase::load(QuirksDatabase::systemDirectory, std::string());
    return database;
}

TrackpadInfo padOf(const TouchpadProfile& profile, bool builtIn) {
    TrackpadInfo info;
    info.id = padID;
    info.isBuiltIn = builtIn;
    // The profile's width and height are divided by 100 to fill the millimetre fields, so a width
    // of 8000 gives 80.0.
    info.widthMM = profile.width / 100.0;
    info.heightMM = profile.height / 100.0;
    return info;
}

TouchFrame touchFrameOf(const ContactFrame& frame, std::vector<unsigned char>& wire) {
    encodeContactRecords(frame.records, wire);
    const auto count = static_cast<std::int32_t>(frame.records.size());
    // With no records, a null pointer is passed instead of the data of a wire buffer that may be
    // empty.
    return {frame.timestamp, readContactRecords(count > 0 ? wire.data() : nullptr, count), padID};
}

PlayedRecording play(const EvdevRecording& recording, const QuirksDatabase& quirks,
                     const PlayOptions& options) {
    PlayedRecording played;
    // Declared before the source and the reader, which use the raw pointer, so the device is freed
    // after both of them, on the refusal path as well.
    const std::unique_ptr<libevdev, LibevdevDeleter> device(recording.device.makeLibevdev());
    played.quirks = quirks.lookup(quirksMatchOf(device.get(), std::string()));
    auto profiled = profileOf(device.get(), played.quirks);
    if (const auto* refusal = std::get_if<std::string>(&profiled)) {
        played.refusal = *refusal;
        return played;
    }
    played.profile = std::get<TouchpadProfile>(profiled);
    const auto integration = recording.device.udev.find("ID_INPUT_TOUCHPAD_INTEGRATION");
    // When the udev property is missing, an empty string is passed and the bus alone decides.
    played.builtIn =
        isBuiltInTouchpad(integration == recording.device.udev.end() ? "" : integration->second,
                          recording.device.bus);

    // The recognisers as the application configures them for this pad.
    const LumaretSettings settings;
    TrackpadEngines engines;
    engines.configure(
        PadSpec::supported({padOf(played.profile, played.builtIn)}, settings.magicTrackpad),
        settings, std::nullopt, {});

    std::vector<unsigned char> wire;
    // Each frame is stored before the engines see it, and the wire buffer is reused from one frame
    // to the next.
    const TouchpadReader::Emit emit = [&](const ContactFrame& frame) {
        played.frames.push_back(frame);
        for (const GestureEvent& event : engines.process(touchFrameOf(frame, wire)))
            played.events.push_back(event);
    };

    FakeEvdevEvents source(device.get());
    TouchpadReader reader(device.get(), played.profile.axes, true);
    const auto packets = packetsOf(recording.events);
    bool begun = false;
    double now = 0;
    for (std::size_t i = 0; i < packets.size(); ++i) {
        const std::vector<input_event>& packet = packets[i];
        // The packet's time is the time of its SYN_REPORT, the last event in it.
        now = timestampOf(packet.back());
        // Every packet is pushed, even one that is skipped below, so the device state and the
        // source queue still hold it.
        source.push(packet);
        // Example: with openAtPacket 3, packets 0 and 1 are only pushed. At packet 2 the source
        // settles and the reader begins at that packet's time, and packet 2 is not passed to read.
        // With 0, begin is never called and the first packet goes straight to read.
        if (i + 1 < options.openAtPacket)
            continue;
        if (!begun) {
            if (options.openAtPacket > 0) {
                source.settle();
                reader.begin(now, emit);
                begun = true;
                continue;
            }
            begun = true;
        }
        // Example: with firstLostPacket 4 and lostPackets 2, end is 6. Packet 4 is skipped, and
        // packet 5 marks the overflow and is then read. With lostPackets 0, end is 4 and nothing
        // is lost.
        if (options.firstLostPacket && i >= *options.firstLostPacket) {
            const std::size_t end = *options.firstLostPacket + options.lostPackets;
            if (i + 1 < end)
                continue;
            if (i + 1 == end)
                source.overflow();
        }
        // Heartbeats due strictly before this packet fire first, in order, as their timers would
        // fire between packets.
        while (const auto due = reader.heartbeatDue()) {
            if (*due >= now)
                break;
            reader.heartbeat(*due, emit);
        }
        reader.read(source, now, emit);
    }
    // After the last packet, heartbeats up to half a second later fire, this time including one
    // due exactly at the end.
    const double end = now + tail;
    while (const auto due = reader.heartbeatDue()) {
        if (*due > end)
            break;
        reader.heartbeat(*due, emit);
    }
    return played;
}

} // namespace lumaret::recordings

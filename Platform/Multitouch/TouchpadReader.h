#pragma once

#include "Platform/Multitouch/ContactFrame.h"
#include "Platform/Multitouch/EvdevFrameAssembler.h"

#include <linux/input.h>

#include <functional>
#include <optional>

struct libevdev;

namespace lumaret::multitouch {

// Where a touchpad's events come from, with libevdev_next_event's contract:
// SUCCESS with an event, SYNC for a SYN_DROPPED (then, with the sync flag, the
// delta until -EAGAIN), -EAGAIN when nothing is queued, another negative errno
// when the device is gone. The device's state (for a resync) is the libevdev
// device the reader was made with.
class EvdevEventSource {
public:
    virtual ~EvdevEventSource() = default;
    virtual int next(unsigned flags, input_event& event) = 0;
};

// The reading of one touchpad, without the waiting: the reader thread calls it
// when events are queued or a heartbeat is due, and tests call it on a manual
// clock. Every frame is stamped on one clock, CLOCK_MONOTONIC seconds: the
// kernel's event time where libevdev was told to give that clock, the reader's
// own `now` otherwise and for heartbeats; a frame is never stamped earlier than
// the one before it.
class TouchpadReader {
public:
    using Emit = std::function<void(const ContactFrame&)>;
    // evdev is silent while fingers rest, but the frame consumer's watchdog
    // expects a steady stream: the last frame repeats this often.
    static constexpr double heartbeatInterval = 0.010;

    TouchpadReader(const libevdev* device, const TouchpadAxes& axes, bool eventTimesMonotonic);

    // Takes up the device's state as it is when reading starts: its current
    // slot, and the fingers already on the pad, which start as new contacts.
    void begin(double now, const Emit& emit);
    // Reads everything queued; false when the device has gone.
    bool read(EvdevEventSource& source, double now, const Emit& emit);
    // When the next heartbeat is due; none while no contact is down.
    std::optional<double> heartbeatDue() const;
    // Repeats the last frame if a heartbeat is due at `now`.
    void heartbeat(double now, const Emit& emit);

private:
    void send(const ContactFrame& frame, double stamp, const Emit& emit);

    const libevdev* device_;
    EvdevFrameAssembler assembler_;
    // What is emitted: the assembler's frame restamped, in storage that is
    // reused, so that reading allocates nothing once it has grown.
    ContactFrame sent_;
    std::int32_t slotCount_;
    bool eventTimesMonotonic_;
    std::optional<double> lastStamp_;
};

// CLOCK_MONOTONIC now, in seconds.
double monotonicNow();

} // namespace lumaret::multitouch

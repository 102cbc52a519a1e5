/*
 * Reads one touchpad's evdev events from an EvdevEventSource and feeds them to the
 * EvdevFrameAssembler. Each frame the assembler finishes goes out through send, which restamps it
 * on one clock and never lets a stamp go back in time. begin, and read after dropped events,
 * resync the assembler from the libevdev device's snapshot instead of from event deltas. While a
 * contact is down, heartbeat repeats the assembler's frame once heartbeatInterval has passed since
 * the last stamp.
 */
#include "Platform/Multitouch/TouchpadReader.h"

#include "Platform/Multitouch/TouchpadProfile.h"

#include <libevdev/libevdev.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace lumaret::multitouch {

double monotonicNow() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Whole seconds plus nanoseconds: tv_sec 12 and tv_nsec 500000000 give 12.5.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

TouchpadReader::TouchpadReader(const libevdev* device, const TouchpadAxes& axes,
                               bool eventTimesMonotonic)
    : device_(device), assembler_(axes), slotCount_(axes.slotCount),
      eventTimesMonotonic_(eventTimesMonotonic) {
    // The capacity is reserved once, so the copy in send normally fits. The clamp keeps a slot
    // count of 0 or less at 2 records.
    sent_.records.reserve(
        2 * static_cast<std::size_t>(std::clamp(axes.slotCount, 1, EvdevFrameAssembler::maxSlots)));
}

void TouchpadReader::send(const ContactFrame& frame, double stamp, const Emit& emit) {
    // An earlier stamp is lifted to the last one: 4.998 after 5.000 goes out as 5.000.
    if (lastStamp_ && stamp < *lastStamp_)
        stamp = *lastStamp_;
    sent_.timestamp = stamp;
    sent_.records = frame.records;
    lastStamp_ = stamp;
    emit(sent_);
}

void TouchpadReader::begin(double now, const Emit& emit) {
    assembler_.resync(snapshotOf(device_, slotCount_), now, [&](const ContactFrame& frame) {
        // An empty start emits nothing, unlike the resync below, which sends its frames even when
        // they are empty.
        if (!frame.records.empty())
            send(frame, now, emit);
    });
}

bool TouchpadReader::read(EvdevEventSource& source, double now, const Emit& emit) {
    for (;;) {
        input_event event{};
        const int rc = source.next(LIBEVDEV_READ_FLAG_NORMAL, event);
        if (rc == LIBEVDEV_READ_STATUS_SUCCESS) {
            if (const ContactFrame* frame = assembler_.feed(event)) {
                // Kernel event times are used only when they are on CLOCK_MONOTONIC; otherwise the
                // time of this read is used.
                const double stamp = eventTimesMonotonic_ ? frame->timestamp : now;
                send(*frame, stamp, emit);
            }
        } else if (rc == LIBEVDEV_READ_STATUS_SYNC) {
            // Events were dropped and libevdev has the device's state again:
            // take that state as a whole, current slot included, rather than
            // its deltas.
            assembler_.feed(event);
            // The delta events are drained and thrown away, because the snapshot taken next
            // replaces them.
            while (source.next(LIBEVDEV_READ_FLAG_SYNC, event) == LIBEVDEV_READ_STATUS_SYNC) {
            }
            assembler_.resync(snapshotOf(device_, slotCount_), now,
                              [&](const ContactFrame& frame) { send(frame, now, emit); });
        } else if (rc == -EAGAIN) {
            // The queue is empty: every queued event has been read.
            return true;
        } else if (rc != -EINTR) {
            // -EINTR loops and reads again; any other error means the device is gone.
            return false;
        }
    }
}

std::optional<double> TouchpadReader::heartbeatDue() const {
    // Nothing is due before the first frame is sent, or while no contact is down.
    if (!assembler_.anyDown() || !lastStamp_)
        return std::nullopt;
    return *lastStamp_ + heartbeatInterval;
}

void TouchpadReader::heartbeat(double now, const Emit& emit) {
    const auto due = heartbeatDue();
    // Last stamp 2.000 makes the beat due at 2.010; a call at 2.005 returns here.
    if (!due || now < *due)
        return;
    // When the assembler has no frame, lastStamp_ stays put, so the beat stays due.
    if (const ContactFrame* beat = assembler_.heartbeat(now))
        send(*beat, now, emit);
}

} // namespace lumaret::multitouch

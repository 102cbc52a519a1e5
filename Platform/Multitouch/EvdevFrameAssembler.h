#pragma once

#include "Platform/Multitouch/ContactFrame.h"

#include <linux/input.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace lumaret::multitouch {

// The range and resolution (units per millimetre, 0 when unknown) of one axis.
struct AxisRange {
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t resolution = 0;
};

// What the assembler needs to know about a touchpad.
struct TouchpadAxes {
    AxisRange x;
    AxisRange y;
    // The touch major axis, when the device reports one.
    std::optional<AxisRange> touchMajor;
    std::int32_t slotCount = 1;
};

// The state of one slot as the device reports it now (for a resync).
struct SlotSnapshot {
    std::int32_t trackingID = -1;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t touchMajor = 0;
    std::int32_t toolType = MT_TOOL_FINGER;
};

// Turns the events of a multitouch (protocol B) evdev device into contact
// frames: one frame per SYN_REPORT, one record per contact, in slot order. A
// contact is a make on its first frame, touching while down, and a break once
// on the frame after its release. No I/O: the reader thread feeds it.
class EvdevFrameAssembler {
public:
    // Slots beyond this are ignored; no touchpad tracks that many fingers.
    static constexpr std::int32_t maxSlots = 64;
    // The contact size is the touch major axis in units of this many mm.
    static constexpr double millimetresPerSizeUnit = 5.0;
    static constexpr double palmSize = 4.0;
    // The size of a contact when the device reports no usable major axis.
    static constexpr double defaultSize = 1.0;

    explicit EvdevFrameAssembler(const TouchpadAxes& axes);

    // Takes one event; gives the frame it completes (at SYN_REPORT). After a
    // SYN_DROPPED the events up to and including the next SYN_REPORT are
    // dropped: the caller is to resync from the device's state.
    std::optional<ContactFrame> feed(const input_event& event);

    // Brings the contacts up to the device's state after dropped events and gives
    // the frame of that state: contacts that went away break, new ones make.
    ContactFrame resync(std::span<const SlotSnapshot> slots, double timestamp);

    // The last frame repeated for resting fingers (see heartbeatOf).
    std::optional<ContactFrame> heartbeat(double timestamp) const;
    // True while the last frame has a contact down.
    bool anyDown() const { return lastFrame_.hasDownContact(); }

private:
    struct Contact {
        std::int32_t trackingID = -1;
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t touchMajor = 0;
        std::int32_t toolType = MT_TOOL_FINGER;
    };
    struct Slot {
        Contact contact;               // trackingID -1: no contact
        bool fresh = false;            // not yet in a frame
        std::optional<Contact> ending; // released, its break not yet sent
    };

    void setTrackingID(Slot& slot, std::int32_t trackingID);
    void applyAxis(std::uint16_t code, std::int32_t value);
    ContactFrame emit(double timestamp);
    ContactRecord recordOf(const Contact& contact, std::int32_t state) const;
    double sizeOf(const Contact& contact) const;

    TouchpadAxes axes_;
    std::vector<Slot> slots_;
    std::int32_t currentSlot_ = 0; // may be out of range: its events are ignored
    bool dropping_ = false;
    ContactFrame lastFrame_;
};

double timestampOf(const input_event& event);

} // namespace lumaret::multitouch

#pragma once

#include "Platform/Multitouch/ContactFrame.h"
#include "Platform/Multitouch/ContactSize.h"

#include <linux/input.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace lumaret::multitouch {

// What the assembler needs to know about a touchpad.
struct TouchpadAxes {
    AxisRange x;
    AxisRange y;
    ContactSize contactSize;
    std::int32_t slotCount = 1;
};

// The state of one slot as the device reports it now.
struct SlotSnapshot {
    std::int32_t trackingID = -1;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t touchMajor = 0;
    std::int32_t pressure = 0;
    std::int32_t toolType = MT_TOOL_FINGER;
};

// The device's whole state (for a start or a resync): its slots and the slot
// its next events go to.
struct DeviceSnapshot {
    std::vector<SlotSnapshot> slots;
    std::int32_t currentSlot = 0;
};

// Turns the events of a multitouch (protocol B) evdev device into contact
// frames: one frame per SYN_REPORT, one record per contact, in slot order. A
// contact is a make on its first frame, touching while down, and a break once
// on the frame after its release. No I/O: the reader feeds it.
class EvdevFrameAssembler {
public:
    // Slots beyond this are ignored; no touchpad tracks that many fingers.
    static constexpr std::int32_t maxSlots = 64;

    explicit EvdevFrameAssembler(const TouchpadAxes& axes);

    // The frames given below are the assembler's own, good until its next
    // call: they are built in place, so a steady stream allocates nothing.

    // Takes one event; gives the frame it completes (at SYN_REPORT), stamped
    // with the event's time. After a SYN_DROPPED the events up to and including
    // the next SYN_REPORT are dropped: the caller is to resync from the
    // device's state.
    const ContactFrame* feed(const input_event& event);

    // Brings the contacts and the current slot up to the device's state (after
    // dropped events, or when reading starts with fingers down) and hands the
    // frames of that state to `take`: contacts that went away break, new ones
    // make. Where both happened (a lift and the next landing lost together),
    // the breaks come a frame before the makes, as the device reported them:
    // the recognisers see every finger up before the new one lands.
    void resync(const DeviceSnapshot& device, double timestamp,
                const std::function<void(const ContactFrame&)>& take);

    // The last frame repeated for resting fingers (see heartbeatOf); none
    // while no contact is down.
    const ContactFrame* heartbeat(double timestamp);
    // True while the last frame has a contact down.
    bool anyDown() const { return lastFrame_.hasDownContact(); }
    std::int32_t currentSlot() const { return currentSlot_; }

private:
    struct Contact {
        std::int32_t trackingID = -1;
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t touchMajor = 0;
        std::int32_t pressure = 0;
        std::int32_t toolType = MT_TOOL_FINGER;
    };
    struct Slot {
        Contact contact;               // trackingID -1: no contact
        bool fresh = false;            // not yet in a frame
        std::optional<Contact> ending; // released, its break not yet sent
    };

    void setTrackingID(Slot& slot, std::int32_t trackingID);
    void applyAxis(std::uint16_t code, std::int32_t value);
    // With `holdLandings` the contacts new since the last frame stay out of
    // this one and make in the next.
    const ContactFrame& emit(double timestamp, bool holdLandings = false);
    bool insidePad(const Contact& contact) const;
    ContactRecord recordOf(const Contact& contact, std::int32_t state) const;

    TouchpadAxes axes_;
    std::vector<Slot> slots_;
    std::int32_t currentSlot_ = 0; // may be out of range: its events are ignored
    bool dropping_ = false;
    ContactFrame lastFrame_; // room for a break and a contact per slot
    ContactFrame beat_;
};

double timestampOf(const input_event& event);

} // namespace lumaret::multitouch

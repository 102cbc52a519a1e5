/*
 * Builds contact frames from evdev events. feed sends each ABS_MT event to the slot named by the
 * last ABS_MT_SLOT, where setTrackingID and applyAxis update that slot's Contact. Each SYN_REPORT
 * has emit turn all slots into one frame in lastFrame_. Each slot's fresh flag and ending copy
 * carry the make and break states between emits, so each state is sent once. After SYN_DROPPED,
 * feed ignores events through the next SYN_REPORT, and resync rebuilds the slots from a
 * DeviceSnapshot.
 */
#include "Platform/Multitouch/EvdevFrameAssembler.h"

#include <algorithm>

namespace lumaret::multitouch {

// Seconds as a double: 12 s and 250000 µs give 12.25.
double timestampOf(const input_event& event) {
    return static_cast<double>(event.input_event_sec) +
           static_cast<double>(event.input_event_usec) * 1e-6;
}

// A slotCount of 0 still gets one slot, and 100 gets 64. The records reserve room for one break
// and one contact per slot, which is the most a frame can hold.
EvdevFrameAssembler::EvdevFrameAssembler(const TouchpadAxes& axes)
    : axes_(axes), slots_(static_cast<std::size_t>(std::clamp(axes.slotCount, 1, maxSlots))) {
    lastFrame_.records.reserve(2 * slots_.size());
    beat_.records.reserve(slots_.size());
}

const ContactFrame* EvdevFrameAssembler::feed(const input_event& event) {
    if (event.type == EV_SYN) {
        if (event.code == SYN_DROPPED) {
            dropping_ = true;
            return nullptr;
        }
        if (event.code != SYN_REPORT)
            return nullptr;
        // The report that closes a dropped stretch is swallowed too, because the slots may not
        // match the device until resync.
        if (dropping_) {
            dropping_ = false;
            return nullptr;
        }
        return &emit(timestampOf(event));
    }
    // Non-ABS events are ignored, and while dropping, every event is.
    if (dropping_ || event.type != EV_ABS)
        return nullptr;
    if (event.code == ABS_MT_SLOT) {
        // Stored unchecked; an out-of-range slot only makes the events up to the next ABS_MT_SLOT
        // be skipped below.
        currentSlot_ = event.value;
        return nullptr;
    }
    if (currentSlot_ < 0 || currentSlot_ >= static_cast<std::int32_t>(slots_.size()))
        return nullptr;
    if (event.code == ABS_MT_TRACKING_ID)
        setTrackingID(slots_[static_cast<std::size_t>(currentSlot_)], event.value);
    else
        applyAxis(event.code, event.value);
    return nullptr;
}

// A release on an empty slot, or a repeat of the current id, changes nothing. A new id arriving
// over a contact that is already in a frame ends that contact and starts another in one call.
// Example: a slot at id 5 gets id 7, so ending keeps contact 5 with its last position and id 7 is
// fresh.
void EvdevFrameAssembler::setTrackingID(Slot& slot, std::int32_t trackingID) {
    const bool hadContact = slot.contact.trackingID >= 0;
    if (trackingID < 0 && !hadContact)
        return;
    if (trackingID >= 0 && trackingID == slot.contact.trackingID)
        return;
    // A contact that never made it into a frame leaves without a break: nobody saw it.
    if (hadContact && !slot.fresh)
        slot.ending = slot.contact;
    slot.contact.trackingID = trackingID < 0 ? -1 : trackingID;
    slot.fresh = trackingID >= 0;
}

void EvdevFrameAssembler::applyAxis(std::uint16_t code, std::int32_t value) {
    Contact& contact = slots_[static_cast<std::size_t>(currentSlot_)].contact;
    switch (code) {
    case ABS_MT_POSITION_X:
        contact.x = value;
        break;
    case ABS_MT_POSITION_Y:
        contact.y = value;
        break;
    case ABS_MT_TOUCH_MAJOR:
        contact.touchMajor = value;
        break;
    case ABS_MT_PRESSURE:
        contact.pressure = value;
        break;
    case ABS_MT_TOOL_TYPE:
        contact.toolType = value;
        break;
    default:
        break;
    }
}

// Slots past the end of the snapshot take an empty SlotSnapshot (id -1), so their contacts break.
// The id is set before the axes are copied, so a break keeps the old contact's last position
// rather than the snapshot's.
void EvdevFrameAssembler::resync(const DeviceSnapshot& device, double timestamp,
                                 const std::function<void(const ContactFrame&)>& take) {
    dropping_ = false;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const SlotSnapshot now = i < device.slots.size() ? device.slots[i] : SlotSnapshot{};
        Slot& slot = slots_[i];
        setTrackingID(slot, now.trackingID);
        slot.contact.x = now.x;
        slot.contact.y = now.y;
        slot.contact.touchMajor = now.touchMajor;
        slot.contact.pressure = now.pressure;
        slot.contact.toolType = now.toolType;
    }
    // The events that follow go to the slot the device is at, which the
    // dropped events (or the ones before reading began) may have changed.
    currentSlot_ = device.currentSlot;
    const auto ends = [](const Slot& slot) {
        return slot.ending.has_value();
    };
    const auto lands = [](const Slot& slot) {
        return slot.contact.trackingID >= 0 && slot.fresh;
    };
    // Example: in one slot, finger 3 lifted and finger 4 landed during the drop. The first emit
    // sends 3's break with 4 held back, and the second sends 4's make.
    if (std::any_of(slots_.begin(), slots_.end(), ends) &&
        std::any_of(slots_.begin(), slots_.end(), lands))
        take(emit(timestamp, true));
    take(emit(timestamp));
}

const ContactFrame* EvdevFrameAssembler::heartbeat(double timestamp) {
    return heartbeatOf(lastFrame_, timestamp, beat_) ? &beat_ : nullptr;
}

// Bounds are inclusive: with an x range of 0..1000, 1000 is inside and 1001 is not.
bool EvdevFrameAssembler::insidePad(const Contact& contact) const {
    return contact.x >= axes_.x.minimum && contact.x <= axes_.x.maximum &&
           contact.y >= axes_.y.minimum && contact.y <= axes_.y.maximum;
}

// Rebuilds lastFrame_ from scratch, and for each slot its pending break comes before its contact.
// Clearing fresh after a contact's first write makes later frames report it as touching instead of
// as a make.
const ContactFrame& EvdevFrameAssembler::emit(double timestamp, bool holdLandings) {
    ContactFrame& frame = lastFrame_;
    frame.timestamp = timestamp;
    frame.records.clear();
    for (Slot& slot : slots_) {
        if (slot.ending) {
            frame.records.push_back(recordOf(*slot.ending, stateBreakTouch));
            slot.ending.reset();
        }
        // A landing finger is reported from its first position inside the
        // sensor: some pads first give one clamped beyond the edge, and the
        // jump from there reads as a slide.
        if (slot.contact.trackingID >= 0 && slot.fresh &&
            (holdLandings || !insidePad(slot.contact)))
            continue;
        if (slot.contact.trackingID >= 0) {
            frame.records.push_back(
                recordOf(slot.contact, slot.fresh ? stateMakeTouch : stateTouching));
            slot.fresh = false;
        }
    }
    return frame;
}

namespace {
// A range of 100..1100 and a value of 600 give 0.5. Values past the range are clamped, and an
// empty or inverted range gives 0.5.
double fractionOf(std::int32_t value, const AxisRange& axis) {
    const double span = static_cast<double>(axis.maximum) - static_cast<double>(axis.minimum);
    if (span <= 0)
        return 0.5;
    return std::clamp((static_cast<double>(value) - axis.minimum) / span, 0.0, 1.0);
}
} // namespace

ContactRecord EvdevFrameAssembler::recordOf(const Contact& contact, std::int32_t state) const {
    ContactRecord record;
    record.id = contact.trackingID;
    record.state = state;
    record.x = static_cast<float>(fractionOf(contact.x, axes_.x));
    // evdev's y grows toward the user; ours grows away from the front edge.
    record.y = static_cast<float>(1.0 - fractionOf(contact.y, axes_.y));
    ContactSample sample;
    sample.toolType = contact.toolType;
    sample.touchMajor = contact.touchMajor;
    sample.pressure = contact.pressure;
    record.size = static_cast<float>(axes_.contactSize.sizeOf(sample));
    return record;
}

} // namespace lumaret::multitouch

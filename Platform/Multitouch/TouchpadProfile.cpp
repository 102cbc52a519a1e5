/*
 * Turns libevdev's view of a touchpad into the library's types. profileOf rejects a pad that lacks
 * slotted multitouch positions and tracking ids, returning the reason as text. Otherwise it fills
 * in the axes, the contact-size axes with the quirks' palm thresholds, and a physical size. The
 * size comes from the first source whose two sides are both plausible: kernel resolution, then the
 * quirks' resolution hint, then the quirks' size hint, else the assumed pad. quirksMatchOf gathers
 * the identity fields that quirks sections match on, and snapshotOf copies each slot's current
 * values.
 */
#include "Platform/Multitouch/TouchpadProfile.h"

#include <libevdev/libevdev.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace lumaret::multitouch {

namespace {

// Absent when the device lacks the code or libevdev has no absinfo for it; resolution is in axis
// units per millimetre.
std::optional<AxisRange> axisOf(const libevdev* device, unsigned code) {
    if (!libevdev_has_event_code(device, EV_ABS, code))
        return std::nullopt;
    const input_absinfo* info = libevdev_get_abs_info(device, code);
    if (info == nullptr)
        return std::nullopt;
    return AxisRange{info->minimum, info->maximum, info->resolution};
}

// Rounds to the nearest hundredth: 69.0 mm gives 6900, and 50.004 mm gives 5000.
std::int32_t hundredths(double mm) {
    return static_cast<std::int32_t>(std::lround(mm * 100));
}

// Side lengths above this are no touchpad's; keeps hundredths within 32 bits.
constexpr double maxSideMM = 10'000.0;

// Rejects NaN and infinity from a division, as well as zero and negative sizes; 10000 mm is
// 1000000 hundredths.
bool plausible(double mm) {
    return std::isfinite(mm) && mm > 0 && mm <= maxSideMM;
}

} // namespace

std::variant<TouchpadProfile, std::string> profileOf(const libevdev* device,
                                                     const TouchpadQuirks& quirks) {
    const auto x = axisOf(device, ABS_MT_POSITION_X);
    const auto y = axisOf(device, ABS_MT_POSITION_Y);
    // The checks run in order, and the first one that fails names the reason.
    if (!x || !y)
        return std::string("it reports no multitouch positions");
    if (!libevdev_has_event_code(device, EV_ABS, ABS_MT_SLOT))
        return std::string("it reports multitouch contacts without slots (protocol A), "
                           "which are not read");
    if (!libevdev_has_event_code(device, EV_ABS, ABS_MT_TRACKING_ID))
        return std::string("it reports slots without tracking ids");
    const int slots = libevdev_get_num_slots(device);
    if (slots <= 0)
        return std::string("it reports no slots");
    // A range whose maximum is not above its minimum would give a zero or negative span, and so no
    // usable size.
    if (x->maximum <= x->minimum || y->maximum <= y->minimum)
        return std::string("its position axes have an empty range");

    TouchpadProfile profile;
    profile.semiMultitouch = libevdev_has_property(device, INPUT_PROP_SEMI_MT) != 0;
    profile.axes.x = *x;
    profile.axes.y = *y;
    profile.axes.slotCount = slots;

    ContactSize::Axes size;
    size.touchMajor = axisOf(device, ABS_MT_TOUCH_MAJOR);
    size.pressure = axisOf(device, ABS_MT_PRESSURE);
    size.palmMajorThreshold = quirks.palmSizeThreshold;
    size.palmPressureThreshold = quirks.palmPressureThreshold;
    profile.axes.contactSize = ContactSize(size);

    // The kernel's resolution first (udev's hardware database corrects it for
    // many laptops), then what the quirks say, then the assumed small pad.
    const double spanX = static_cast<double>(x->maximum) - x->minimum;
    const double spanY = static_cast<double>(y->maximum) - y->minimum;
    double width = TouchpadProfile::assumedWidthMM;
    double height = TouchpadProfile::assumedHeightMM;
    // Example: an x axis of 0..3000 at 30 units/mm gives 100 mm. A resolution of 0, or an
    // implausible side on either axis, drops to the next source.
    if (x->resolution > 0 && y->resolution > 0 && plausible(spanX / x->resolution) &&
        plausible(spanY / y->resolution)) {
        width = spanX / x->resolution;
        height = spanY / y->resolution;
        profile.sizeSource = TouchpadProfile::SizeSource::resolution;
    } else if (quirks.resolutionHint && plausible(spanX / quirks.resolutionHint->first) &&
               plausible(spanY / quirks.resolutionHint->second)) {
        // The hint values are positive, since pairOf rejects zero, so these divisions are finite.
        width = spanX / quirks.resolutionHint->first;
        height = spanY / quirks.resolutionHint->second;
        profile.sizeSource = TouchpadProfile::SizeSource::resolutionHint;
    } else if (quirks.sizeHintMM && plausible(quirks.sizeHintMM->first) &&
               plausible(quirks.sizeHintMM->second)) {
        width = quirks.sizeHintMM->first;
        height = quirks.sizeHintMM->second;
        profile.sizeSource = TouchpadProfile::SizeSource::sizeHint;
    }
    // When no source was taken, the assumed size is kept and sizeSource stays assumed.
    profile.width = hundredths(width);
    profile.height = hundredths(height);
    return profile;
}

QuirksDeviceMatch quirksMatchOf(const libevdev* device, std::string dmiModalias) {
    // libevdev's null strings become empty ones.
    const auto text = [](const char* value) {
        return std::string(value ? value : "");
    };
    QuirksDeviceMatch match;
    match.name = text(libevdev_get_name(device));
    match.uniq = text(libevdev_get_uniq(device));
    match.bus = static_cast<std::uint16_t>(libevdev_get_id_bustype(device));
    match.vendor = static_cast<std::uint16_t>(libevdev_get_id_vendor(device));
    match.product = static_cast<std::uint16_t>(libevdev_get_id_product(device));
    match.version = static_cast<std::uint16_t>(libevdev_get_id_version(device));
    match.dmiModalias = std::move(dmiModalias);
    return match;
}

DeviceSnapshot snapshotOf(const libevdev* device, std::int32_t slotCount) {
    DeviceSnapshot snapshot;
    // Clamping keeps a negative or oversized slot count from sizing more slots than the assembler
    // holds.
    const std::int32_t count = std::clamp(slotCount, 0, EvdevFrameAssembler::maxSlots);
    snapshot.slots.resize(static_cast<std::size_t>(count));
    // libevdev_fetch_slot_value returns zero when it cannot fetch, and then the fallback is used;
    // a tracking id of -1 marks an empty slot in the kernel's slot protocol.
    const auto value = [&](unsigned slot, unsigned code, std::int32_t fallback) {
        int v = fallback;
        return libevdev_fetch_slot_value(device, slot, code, &v) ? v : fallback;
    };
    for (std::int32_t i = 0; i < count; ++i) {
        const auto slot = static_cast<unsigned>(i);
        SlotSnapshot& s = snapshot.slots[static_cast<std::size_t>(i)];
        s.trackingID = value(slot, ABS_MT_TRACKING_ID, -1);
        s.x = value(slot, ABS_MT_POSITION_X, 0);
        s.y = value(slot, ABS_MT_POSITION_Y, 0);
        s.touchMajor = value(slot, ABS_MT_TOUCH_MAJOR, 0);
        s.pressure = value(slot, ABS_MT_PRESSURE, 0);
        // Pads without a tool type report fingers.
        s.toolType = value(slot, ABS_MT_TOOL_TYPE, MT_TOOL_FINGER);
    }
    snapshot.currentSlot = libevdev_get_current_slot(device);
    return snapshot;
}

} // namespace lumaret::multitouch

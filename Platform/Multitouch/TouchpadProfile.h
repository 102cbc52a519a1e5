#pragma once

#include "Platform/Multitouch/EvdevFrameAssembler.h"
#include "Platform/Multitouch/TouchpadQuirks.h"

#include <cstdint>
#include <string>
#include <variant>

struct libevdev;

namespace lumaret::multitouch {

// What the library makes of a touchpad that libevdev describes: how to read
// its contacts and how large it is.
struct TouchpadProfile {
    // The size the desktop's input stack assumes for a pad that tells none:
    // such pads are mostly old and small.
    static constexpr double assumedWidthMM = 69.0;
    static constexpr double assumedHeightMM = 50.0;

    enum class SizeSource { resolution, resolutionHint, sizeHint, assumed };

    TouchpadAxes axes;
    // Hundredths of a millimetre.
    std::int32_t width = 0;
    std::int32_t height = 0;
    SizeSource sizeSource = SizeSource::assumed;
    // Two slots that carry the corners of the fingers' bounding box: one
    // finger is exact, a second shows as a second contact.
    bool semiMultitouch = false;
};

// The profile of a touchpad, or, when it cannot be read as a multitouch pad
// with slots, the reason in words for the log.
std::variant<TouchpadProfile, std::string> profileOf(const libevdev* device,
                                                     const TouchpadQuirks& quirks);

// What the quirks sections of the desktop's input stack match a touchpad on:
// its name, ids and uniq as libevdev has them, and the machine's DMI modalias.
QuirksDeviceMatch quirksMatchOf(const libevdev* device, std::string dmiModalias);

// Its slots and current slot as libevdev has them now.
DeviceSnapshot snapshotOf(const libevdev* device, std::int32_t slotCount);

} // namespace lumaret::multitouch

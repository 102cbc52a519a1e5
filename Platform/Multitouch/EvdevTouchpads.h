#pragma once

#include "Platform/Multitouch/Device.h"
#include "Platform/Multitouch/TouchpadQuirks.h"

#include <string>
#include <vector>

struct udev_device;

namespace lumaret::multitouch {

// A touchpad that udev knows: its event node, id and placement.
struct TouchpadNode {
    std::string devnode;
    std::uint64_t id = 0;
    bool builtIn = false;
};

// The touchpads (udev's ID_INPUT_TOUCHPAD=1) with an event node, in udev's order.
std::vector<TouchpadNode> findTouchpads();

// True when a device of udev is a touchpad's event node. Works for removed
// devices too: it reads only what the event itself carries.
bool isTouchpadNode(udev_device* device);

// The touchpad that an event device of udev is, if it is one.
std::optional<TouchpadNode> touchpadOf(udev_device* device);

// Opens a touchpad read-only for its frames (never grabbed: the desktop keeps
// its pointer), described by `quirks` where its kernel device is silent.
// Nothing, with a logged reason, when it cannot be read or is not a multitouch
// pad with slots (semi-multitouch pads are read). `error` gets the errno
// when the node itself could not be opened or read.
Device* openTouchpad(const TouchpadNode& node, const QuirksDatabase& quirks, int* error = nullptr);

} // namespace lumaret::multitouch

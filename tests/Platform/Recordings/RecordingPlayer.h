#pragma once

#include "tests/Platform/Recordings/EvdevRecording.h"

#include "Kit/Gesture/GestureEvent.h"
#include "Kit/Touch/TouchFrame.h"
#include "Kit/Touch/TrackpadInfo.h"
#include "Platform/Multitouch/ContactFrame.h"
#include "Platform/Multitouch/TouchpadProfile.h"
#include "Platform/Multitouch/TouchpadQuirks.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lumaret::recordings {

// How a recording is played.
struct PlayOptions {
    // Packets (events up to a SYN_REPORT) before this one happen before the
    // pad is opened: reading starts with the device in the state they leave.
    std::size_t openAtPacket = 0;
    // These packets are lost in an overflow of the kernel's buffer: read as a
    // SYN_DROPPED once the last of them has happened.
    std::optional<std::size_t> firstLostPacket;
    std::size_t lostPackets = 0;
};

struct PlayedRecording {
    // Why the pad was not opened, in the words of the log line.
    std::optional<std::string> refusal;
    multitouch::TouchpadQuirks quirks;
    multitouch::TouchpadProfile profile;
    bool builtIn = false;
    std::vector<multitouch::ContactFrame> frames;
    std::vector<GestureEvent> events;
};

// The pad as the application describes it to the recognisers; the frames
// below carry its id.
TrackpadInfo padOf(const multitouch::TouchpadProfile& profile, bool builtIn);

// A frame as the recognisers get it: through the contact records on the wire.
// `wire` is the room for the records, reused from frame to frame.
TouchFrame touchFrameOf(const multitouch::ContactFrame& frame, std::vector<unsigned char>& wire);

// The quirks of the desktop's input stack installed on this machine (its
// shared folder, not the machine's own overrides). Empty when none are.
const multitouch::QuirksDatabase& systemQuirks();

// Plays a recording's events, at their recorded times, through what a real
// touchpad goes through: a libevdev device that describes it, its quirks from
// `quirks` matched as the application matches them (the recorded machine's DMI
// is unknown: sections that need one stay out), the reader (with its
// heartbeats, SYN_DROPPED and resync), the contact records on the wire, and
// the recognisers with the default settings.
PlayedRecording play(const EvdevRecording& recording, const multitouch::QuirksDatabase& quirks,
                     const PlayOptions& options = {});

// The events split into packets, each ending with its SYN_REPORT (a trailing
// incomplete packet is dropped).
std::vector<std::vector<input_event>> packetsOf(const std::vector<input_event>& events);

} // namespace lumaret::recordings

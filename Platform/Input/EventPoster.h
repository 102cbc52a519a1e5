#pragma once

#include "Platform/Input/InputEvents.h"
#include "Platform/Input/UinputAccess.h"

#include <memory>

namespace lumaret {

// Where synthetic input goes: the lowest level of the desktop's input stream,
// so that the desktop and the front application take it as typed. Main thread
// only. The process's poster is made once at start-up (the virtual devices
// need a moment before the desktop listens to them); tests install a
// FakeEventPoster.
class EventPoster {
public:
    virtual ~EventPoster() = default;

    virtual void post(const SystemDefinedEvent& event) = 0;
    virtual void post(const KeyboardEvent& event) = 0;
    virtual void post(const ScrollWheelEvent& event) = 0;

    // The installed poster; on first use the uinput poster, or one that drops
    // everything when /dev/uinput cannot be opened.
    static EventPoster& shared();
    // Replaces the poster; nullptr makes the next shared() create the default.
    static void install(std::shared_ptr<EventPoster> poster);

    // Whether this process may post events: /dev/uinput opens for writing, or
    // the effect log is set (then every effect is recorded there instead).
    // Under a stand-in device folder (LUMARET_DEVICE_ROOT) only its uinput
    // node decides.
    static bool canPostEvents();
    // The same, and when it may not, why: no uinput node, or one not open to
    // this user.
    static UinputAccess access();
};

// Drops every event: the poster of a process that cannot reach /dev/uinput.
class NullEventPoster final : public EventPoster {
public:
    void post(const SystemDefinedEvent&) override {}
    void post(const KeyboardEvent&) override {}
    void post(const ScrollWheelEvent&) override {}
};

} // namespace lumaret

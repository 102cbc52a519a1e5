#pragma once

#include "Platform/Multitouch/TouchpadReader.h"

#include <libevdev/libevdev.h>

#include <cerrno>
#include <deque>
#include <vector>

namespace lumaret::multitouch {

// A touchpad's event queue for tests, in front of a libevdev device that a test
// described (no kernel node): what libevdev would hand the reader. Reading an
// event updates the device's state as libevdev does. An overflow loses the
// unread events, as the kernel does when its buffer fills: the reader then
// gets a SYN_DROPPED, and the device's state already holds what was lost, as
// after libevdev's own sync.
class FakeEvdevEvents final : public EvdevEventSource {
public:
    explicit FakeEvdevEvents(libevdev* device) : device_(device) {}

    void push(const input_event& event) { queue_.push_back(event); }
    void push(const std::vector<input_event>& events) {
        queue_.insert(queue_.end(), events.begin(), events.end());
    }

    void overflow() {
        if (queue_.empty())
            return;
        input_event dropped{};
        dropped.input_event_sec = queue_.back().input_event_sec;
        dropped.input_event_usec = queue_.back().input_event_usec;
        dropped.type = EV_SYN;
        dropped.code = SYN_DROPPED;
        for (const input_event& event : queue_)
            apply(event);
        queue_.clear();
        queue_.push_back(dropped);
    }

    // Takes the queued events into the device's state unread: the device as a
    // reader finds it when it opens it with fingers already down.
    void settle() {
        for (const input_event& event : queue_)
            apply(event);
        queue_.clear();
    }

    int next(unsigned flags, input_event& event) override {
        if (flags & LIBEVDEV_READ_FLAG_SYNC)
            return -EAGAIN; // the state is in the device; no delta events
        if (queue_.empty())
            return -EAGAIN;
        event = queue_.front();
        queue_.pop_front();
        if (event.type == EV_SYN && event.code == SYN_DROPPED)
            return LIBEVDEV_READ_STATUS_SYNC;
        apply(event);
        return LIBEVDEV_READ_STATUS_SUCCESS;
    }

    std::size_t queued() const { return queue_.size(); }

private:
    void apply(const input_event& event) {
        if (event.type == EV_ABS || event.type == EV_KEY)
            libevdev_set_event_value(device_, event.type, event.code, event.value);
    }

    libevdev* device_;
    std::deque<input_event> queue_;
};

} // namespace lumaret::multitouch

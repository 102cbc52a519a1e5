#pragma once

#include "Kit/Gesture/GestureEvent.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace lumaret {

// The events of one recognition step, stored inline: a step runs for every
// frame on the input thread and must not touch the heap. One step of an engine
// emits at most three events (a disarm, a slide's begin and its first move).
class GestureEvents {
public:
    static constexpr std::size_t capacity = 4;

    constexpr GestureEvents() = default;
    constexpr GestureEvents(std::initializer_list<GestureEvent> events) {
        for (const GestureEvent& event : events)
            push_back(event);
    }

    constexpr void push_back(const GestureEvent& event) {
        assert(count_ < capacity);
        if (count_ < capacity)
            events_[count_++] = event;
    }
    constexpr void append(const GestureEvents& other) {
        for (const GestureEvent& event : other)
            push_back(event);
    }

    constexpr std::size_t size() const { return count_; }
    constexpr bool empty() const { return count_ == 0; }
    constexpr const GestureEvent* data() const { return events_.data(); }
    constexpr const GestureEvent* begin() const { return events_.data(); }
    constexpr const GestureEvent* end() const { return events_.data() + count_; }
    constexpr const GestureEvent& operator[](std::size_t i) const { return events_[i]; }

    std::vector<GestureEvent> toVector() const { return {begin(), end()}; }

    constexpr bool operator==(const GestureEvents& other) const {
        if (count_ != other.count_)
            return false;
        for (std::size_t i = 0; i < count_; ++i)
            if (!(events_[i] == other.events_[i]))
                return false;
        return true;
    }

private:
    std::array<GestureEvent, capacity> events_{};
    std::size_t count_ = 0;
};

} // namespace lumaret

#pragma once

#include "Platform/Input/EventPoster.h"

#include <variant>
#include <vector>

namespace lumaret {

// Test double: keeps every posted event in order.
class FakeEventPoster final : public EventPoster {
public:
    using Event = std::variant<SystemDefinedEvent, KeyboardEvent, ScrollWheelEvent>;

    void post(const SystemDefinedEvent& event) override { events.emplace_back(event); }
    void post(const KeyboardEvent& event) override { events.emplace_back(event); }
    void post(const ScrollWheelEvent& event) override { events.emplace_back(event); }

    template <class T> std::vector<T> eventsOf() const {
        std::vector<T> out;
        for (const auto& event : events)
            if (const T* typed = std::get_if<T>(&event))
                out.push_back(*typed);
        return out;
    }

    std::vector<Event> events;
};

// Installs `poster` as the process's poster for the lifetime of the object.
class ScopedEventPoster {
public:
    explicit ScopedEventPoster(std::shared_ptr<EventPoster> poster) {
        EventPoster::install(std::move(poster));
    }
    ~ScopedEventPoster() { EventPoster::install(nullptr); }
    ScopedEventPoster(const ScopedEventPoster&) = delete;
    ScopedEventPoster& operator=(const ScopedEventPoster&) = delete;
};

} // namespace lumaret

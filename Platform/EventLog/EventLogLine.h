#pragma once

#include <array>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <string_view>

namespace lumaret {

// One line of the effect log built in its own fixed room: the effects a slide
// makes at every frame (keys, scrolls) are logged without touching the heap.
// Fields come out in the order they are added; callers add them in the order
// of their names, which is how the log's JSON objects are written.
class EventLogLine {
public:
    EventLogLine& add(std::string_view name, std::string_view text);
    EventLogLine& add(std::string_view name, const char* text) {
        return add(name, std::string_view(text));
    }
    EventLogLine& add(std::string_view name, bool value);
    template <std::integral Number>
    requires(!std::same_as<Number, bool>) EventLogLine& add(std::string_view name, Number value) {
        if (!addName(name))
            return *this;
        const auto [end, error] =
            std::to_chars(buffer_.data() + size_, buffer_.data() + capacity, value);
        if (error != std::errc())
            overflowed_ = true;
        else
            size_ = static_cast<std::size_t>(end - buffer_.data());
        return *this;
    }

    // The object so far with its closing brace and line end; false when the
    // fields did not fit (the line is then not written at all).
    bool complete() const { return !overflowed_; }
    // Everything but the closing "}\n".
    std::string_view opened() const { return {buffer_.data(), size_}; }

private:
    static constexpr std::size_t capacity = 256;

    bool addName(std::string_view name);
    void addString(std::string_view text);
    void put(std::string_view text);

    std::array<char, capacity> buffer_{'{'};
    std::size_t size_ = 1;
    bool overflowed_ = false;
};

} // namespace lumaret

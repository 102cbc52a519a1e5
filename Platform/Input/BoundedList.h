#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>

namespace lumaret {

// A list of at most N values kept in place: what a key press or a wheel step
// turns into, built at every frame of a slide without touching the heap. The
// capacity is chosen for the longest sequence its user can make; anything
// beyond it is dropped.
template <class T, std::size_t N> class BoundedList {
public:
    BoundedList() = default;
    BoundedList(std::initializer_list<T> values) {
        for (const T& value : values)
            push_back(value);
    }

    void push_back(const T& value) {
        if (size_ < N)
            values_[size_++] = value;
    }
    void clear() { size_ = 0; }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T& front() const { return values_[0]; }
    const T* begin() const { return values_.data(); }
    const T* end() const { return values_.data() + size_; }

    bool operator==(const BoundedList& other) const {
        return std::equal(begin(), end(), other.begin(), other.end());
    }

private:
    std::array<T, N> values_{};
    std::size_t size_ = 0;
};

} // namespace lumaret

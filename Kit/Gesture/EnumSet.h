#pragma once

#include "Kit/Gesture/EnumNames.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace lumaret {

// A set of cases of a small stored enumeration, kept as a bit mask so that it
// copies and compares without allocating. Iterates in declaration order.
template <class E> class EnumSet {
public:
    constexpr EnumSet() = default;
    constexpr EnumSet(std::initializer_list<E> values) {
        for (E v : values)
            insert(v);
    }

    constexpr bool contains(E value) const { return (bits_ & bit(value)) != 0; }
    constexpr void insert(E value) { bits_ |= bit(value); }
    constexpr void erase(E value) { bits_ &= static_cast<std::uint32_t>(~bit(value)); }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr void clear() { bits_ = 0; }
    constexpr std::size_t size() const {
        std::size_t n = 0;
        for (E v : allCases<E>())
            n += contains(v) ? 1 : 0;
        return n;
    }
    std::vector<E> values() const {
        std::vector<E> out;
        for (E v : allCases<E>())
            if (contains(v))
                out.push_back(v);
        return out;
    }
    constexpr bool operator==(const EnumSet&) const = default;

    template <class F> constexpr void forEach(F&& f) const {
        for (E v : allCases<E>())
            if (contains(v))
                f(v);
    }

private:
    static constexpr std::uint32_t bit(E value) {
        return std::uint32_t{1} << static_cast<unsigned>(value);
    }
    std::uint32_t bits_ = 0;
};

} // namespace lumaret

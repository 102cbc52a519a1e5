#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace lumaret {

// Every stored enumeration specialises EnumNames with its cases in declaration
// order and their raw values (the case names). The generic helpers below give
// allCases, the raw value and exact, case-sensitive construction from a name.
template <class E> struct EnumNames;

template <class E> constexpr const auto& allCases() { return EnumNames<E>::cases; }

template <class E> constexpr std::string_view rawValueOf(E value) {
    const auto& cases = EnumNames<E>::cases;
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (cases[i] == value)
            return EnumNames<E>::names[i];
    return {};
}

template <class E> constexpr std::optional<E> fromString(std::string_view name) {
    const auto& cases = EnumNames<E>::cases;
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (EnumNames<E>::names[i] == name)
            return cases[i];
    return std::nullopt;
}

} // namespace lumaret

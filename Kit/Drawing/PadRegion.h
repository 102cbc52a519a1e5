#pragma once

#include "Kit/Gesture/Actions.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <variant>

namespace lumaret {

// Which family of regions a hit test considers.
enum class PadHitMode { edges, corners };

// An edge or a corner of the pad drawing.
class PadRegion {
public:
    static PadRegion edge(Edge value) { return PadRegion(value); }
    static PadRegion corner(Corner value) { return PadRegion(value); }

    bool isEdge() const { return std::holds_alternative<Edge>(value_); }
    bool isCorner() const { return std::holds_alternative<Corner>(value_); }
    std::optional<Edge> asEdge() const {
        return isEdge() ? std::optional(std::get<Edge>(value_)) : std::nullopt;
    }
    std::optional<Corner> asCorner() const {
        return isCorner() ? std::optional(std::get<Corner>(value_)) : std::nullopt;
    }

    // The case (0 for an edge, 1 for a corner) combined with the payload's name.
    std::size_t hash() const {
        const std::string_view name =
            isEdge() ? toString(std::get<Edge>(value_)) : toString(std::get<Corner>(value_));
        const std::size_t kind = value_.index();
        return std::hash<std::string_view>{}(name) ^ (kind + 0x9e3779b97f4a7c15ULL + (kind << 6));
    }

    bool operator==(const PadRegion&) const = default;

private:
    explicit PadRegion(std::variant<Edge, Corner> value) : value_(value) {}

    std::variant<Edge, Corner> value_;
};

} // namespace lumaret

template <> struct std::hash<lumaret::PadRegion> {
    std::size_t operator()(const lumaret::PadRegion& region) const noexcept {
        return region.hash();
    }
};

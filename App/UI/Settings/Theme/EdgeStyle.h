#pragma once

#include "App/UI/Settings/Theme/ColorValue.h"
#include "Kit/Gesture/Actions.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace lumaret {

// The identity colours of the four edges, the same in every appearance, so an
// edge looks alike in every picture of it.
struct EdgeStyle {
    EdgeStyle() = delete;

    struct Colors {
        ColorValue from; // start of the edge's gradient
        ColorValue to;   // end of the edge's gradient
        ColorValue mid;  // the one tone for the edge where it is drawn in a single colour

        bool operator==(const Colors&) const = default;
    };

    static constexpr Colors colors(Edge edge) {
        // Indexed by the edge's declaration order: left, right, bottom, top.
        constexpr std::array<std::uint32_t, 4> from{0x8C98FF, 0xF98DB5, 0xB394FA, 0x6AD6AC};
        constexpr std::array<std::uint32_t, 4> to{0x7DD3F5, 0xF9B583, 0xE992DD, 0xB2DD78};
        constexpr std::array<std::uint32_t, 4> mid{0x84B6FA, 0xF9A19C, 0xCE93EC, 0x8EDA92};
        const auto index = static_cast<std::size_t>(edge);
        return {{from[index], 1}, {to[index], 1}, {mid[index], 1}};
    }
};

} // namespace lumaret

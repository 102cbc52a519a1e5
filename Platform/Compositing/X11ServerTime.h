#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace lumaret {

// The X server's time now, read on a connection of its own (the toolkit's
// reads its events on another thread): a property change on a window made
// for it, and the time of the change's notice. Nothing without a display,
// or when the server has not answered within `wait`.
std::optional<std::uint32_t> readX11ServerTime(std::chrono::milliseconds wait);

} // namespace lumaret

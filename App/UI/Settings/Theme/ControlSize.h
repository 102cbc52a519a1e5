#pragma once

namespace lumaret {

// How large a control is drawn, as the panel's pages choose it per control.
enum class ControlSize { mini, small, regular, large };

} // namespace lumaret

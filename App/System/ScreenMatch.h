#pragma once

#include "Platform/Screens/ScreenList.h"
#include "Platform/Sysfs/DisplayDirectory.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace lumaret {

// Pairs the online displays (DRM connectors) with the display server's screens.
struct ScreenMatch {
    ScreenMatch() = delete;

    // Display id to screen index. In turn: the same EDID bytes; then the
    // display matcher's score (output name, EDID identifier, model, serial);
    // then, when exactly one display and one screen are left, those two.
    static std::map<std::uint32_t, int> assign(const std::vector<OnlineDisplay>& displays,
                                               const std::vector<ScreenInfo>& screens);

    // The display whose screen holds the point: the first screen in the
    // server's order that contains it. Nothing without a point, a screen there
    // or a display for that screen.
    static std::optional<std::uint32_t> displayAt(const std::vector<OnlineDisplay>& displays,
                                                  const std::vector<ScreenInfo>& screens,
                                                  std::optional<ScreenPoint> point);
};

} // namespace lumaret

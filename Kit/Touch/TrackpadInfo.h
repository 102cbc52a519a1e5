#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumaret {

// One enumerated multitouch device.
struct TrackpadInfo {
    static constexpr std::int64_t magicMouseFamilies[] = {112, 113};

    std::uint64_t id = 0;
    bool isBuiltIn = false;
    std::optional<double> widthMM;
    std::optional<double> heightMM;
    std::optional<std::int64_t> familyID;

    bool isMagicMouse() const;
    // The text logged per device, e.g. "trackpad 7 built-in 157.8 x 97.8 mm family 105".
    std::string description() const;

    bool operator==(const TrackpadInfo&) const = default;
};

} // namespace lumaret

#include "Kit/Display/DDCScale.h"

#include <algorithm>
#include <cmath>

namespace lumaret::DDCScale {

std::uint16_t usableMax(std::uint16_t max) {
    if (max == 0)
        return 1;
    return std::min(max, DDC::maxDetectLimit);
}

double level(const DDC::Reading& reading) {
    const std::uint16_t usable = usableMax(reading.max);
    return static_cast<double>(std::min(reading.current, usable)) / usable;
}

std::uint16_t value(double level, std::uint16_t max) {
    // A NaN slips past both clamps, and converting it (or an infinity) to an
    // integer is undefined; no level at all is safest read as dark.
    if (!std::isfinite(level))
        level = 0;
    level = std::clamp(level, 0.0, 1.0);
    return static_cast<std::uint16_t>(std::round(level * usableMax(max)));
}

} // namespace lumaret::DDCScale

#pragma once

// Brightness levels 0...1 against the raw values a display reports and takes.

#include "Kit/Display/DDC.h"

#include <cstdint>

namespace lumaret::DDCScale {

// The maximum the scale works with: 1 for 0, otherwise at most
// DDC::maxDetectLimit, so a display reporting 255 or 65535 is driven on 0...100.
std::uint16_t usableMax(std::uint16_t max);
// The reading as a level, always within 0...1 (a current above the maximum is 1).
double level(const DDC::Reading& reading);
// The raw value for a level, rounded half away from zero, within 0...usableMax.
// A level that is not a finite number counts as 0.
std::uint16_t value(double level, std::uint16_t max);

} // namespace lumaret::DDCScale

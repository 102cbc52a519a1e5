/*
 * Caps zone sizes to shares of the pad, and maps the user's band width and haptic strength choices
 * to depths and display titles.
 */
#include "Kit/Gesture/GestureGeometry.h"

#include <algorithm>

namespace lumaret {

void GestureGeometry::capZonesToPad() {
    sideBandMM = std::min(sideBandMM, maxBandShare * padWidthMM);
    bottomBandMM = std::min(bottomBandMM, maxBandShare * padHeightMM);
    topBandMM = std::min(topBandMM, maxBandShare * padHeightMM);
    // On a 41 x 23 mm pad the default 14 mm corner becomes 0.3 * 23 = 6.9 mm, and the 10 mm bottom
    // band becomes 3.45 mm.
    cornerMM = std::min(cornerMM, maxCornerShare * std::min(padWidthMM, padHeightMM));
}

BandDepths bandsMM(EdgeWidth width) {
    switch (width) {
    case EdgeWidth::narrow:
        return {8, 7, 6};
    case EdgeWidth::medium:
        return {11, 10, 8};
    case EdgeWidth::wide:
        return {15, 13, 11};
    }
    // A value outside the three cases gets the medium depths.
    return {11, 10, 8};
}

std::string_view title(HapticStrength value) {
    switch (value) {
    case HapticStrength::light:
        return "Light";
    case HapticStrength::medium:
        return "Medium";
    case HapticStrength::strong:
        return "Strong";
    }
    return {};
}

} // namespace lumaret

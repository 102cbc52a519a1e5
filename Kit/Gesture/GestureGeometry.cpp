#include "Kit/Gesture/GestureGeometry.h"

namespace lumaret {

BandDepths bandsMM(EdgeWidth width) {
    switch (width) {
    case EdgeWidth::narrow: return {8, 7, 6};
    case EdgeWidth::medium: return {11, 10, 8};
    case EdgeWidth::wide: return {15, 13, 11};
    }
    return {11, 10, 8};
}

std::string_view title(HapticStrength value) {
    switch (value) {
    case HapticStrength::light: return "Light";
    case HapticStrength::medium: return "Medium";
    case HapticStrength::strong: return "Strong";
    }
    return {};
}

} // namespace lumaret

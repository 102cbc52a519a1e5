#pragma once

#include "Kit/Gesture/Actions.h"
#include "Kit/Gesture/EdgeSpan.h"

#include <array>
#include <map>
#include <string_view>

namespace lumaret {

// The depth of the edge bands the user chose.
enum class EdgeWidth { narrow, medium, wide };

template <> struct EnumNames<EdgeWidth> {
    static constexpr std::array cases{EdgeWidth::narrow, EdgeWidth::medium, EdgeWidth::wide};
    static constexpr std::array<std::string_view, 3> names{"narrow", "medium", "wide"};
};

struct BandDepths {
    double side = 0;
    double bottom = 0;
    double top = 0;
    bool operator==(const BandDepths&) const = default;
};

// Band depths in millimetres: side, bottom (front) and top (back).
BandDepths bandsMM(EdgeWidth width);
constexpr std::string_view toString(EdgeWidth value) { return rawValueOf(value); }

// The strength of the haptic tick.
enum class HapticStrength { light, medium, strong };

template <> struct EnumNames<HapticStrength> {
    static constexpr std::array cases{HapticStrength::light, HapticStrength::medium,
                                      HapticStrength::strong};
    static constexpr std::array<std::string_view, 3> names{"light", "medium", "strong"};
};

constexpr std::string_view toString(HapticStrength value) { return rawValueOf(value); }
std::string_view title(HapticStrength value);

// The thresholds one recognizer works with. Lengths in millimetres, times in seconds.
struct GestureGeometry {
    double padWidthMM = 157.8;
    double padHeightMM = 97.8;
    double sideBandMM = 11;
    double bottomBandMM = 10;
    double topBandMM = 8;
    double cornerMM = 14;
    double activationMM = 3;
    double axisRatio = 1.6;
    double tapMaxDuration = 0.28;
    double tapMaxMoveMM = 2.5;
    double doubleTapGap = 0.4;
    // Only the limited edges; an edge without an entry is active over its whole length.
    std::map<Edge, EdgeSpan> spans;

    // The zones' millimetres suit pads of ordinary size. On a small pad a band
    // would cover much of it and the corner squares would meet, so each zone
    // is capped to a share of the pad: a band to this share of the dimension
    // across it, a corner square to this share of the pad's shorter side.
    // Recorded pads set them: a 41 x 23 mm pad moved a finger through the
    // middle from 3.7 mm (16 %) off its front edge, a 69 mm wide one slid
    // along its right edge from 9.7 mm (14 %) in, and a touch 28-31 % in from
    // two edges is in the middle, not in a corner.
    static constexpr double maxBandShare = 0.15;
    static constexpr double maxCornerShare = 0.3;

    GestureGeometry() = default;
    GestureGeometry(double padWidthMM, double padHeightMM)
        : padWidthMM(padWidthMM), padHeightMM(padHeightMM) {}

    // Caps the bands and the corner squares to their shares of this pad.
    void capZonesToPad();

    bool operator==(const GestureGeometry&) const = default;
};

} // namespace lumaret

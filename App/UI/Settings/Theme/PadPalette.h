#pragma once

#include "App/UI/Settings/Theme/ColorScheme.h"
#include "App/UI/Settings/Theme/ColorValue.h"

#include <utility>

namespace lumaret {

// The colours, opacities and line widths of every drawing of the trackpad, for
// one colour scheme, contrast and reduce-transparency setting. Drawings
// resolve it each time they draw; resolve() is the only way one is made.
struct PadPalette {
    bool dark = false;
    bool increased = false;
    // Drawings also leave out their shadow layers when this is set.
    bool reduceTransparency = false;

    ColorValue porthole;   // background of the window the pad is seen through
    ColorValue padFar;     // top face at the far edge
    ColorValue padNear;    // top face at the near edge
    ColorValue sideTop;    // the slab's front side, top
    ColorValue sideBottom; // the slab's front side, bottom
    ColorValue slabShadow;
    ColorValue padRim;
    ColorValue padSheen;
    ColorValue heroRim; // rim of a whole picture card
    double railAlpha = 0;
    ColorValue railShadow;
    std::pair<ColorValue, ColorValue> railRimInner; // the ends of the inner highlight
    ColorValue railRim;
    double railRimWidth = 0; // 0 draws no rim
    ColorValue railGhost;    // a rail whose edge has no action
    double glowHover = 0;
    double glowSelected = 0;
    double glowTouched = 0;
    double footHover = 0;
    ColorValue footNeutral;
    double footNeutralHover = 0;
    ColorValue lit;   // light laid over a lit part
    ColorValue sheen; // specular highlight of rails and pucks
    ColorValue ring;
    ColorValue ringHover;
    ColorValue ringInactive;
    double ringWidth = 0;
    double cornersRailOpacity = 0;
    double cornersRailGrayscale = 0;
    ColorValue padLabel;
    ColorValue padLabelOff;
    ColorValue puckFill;
    ColorValue puckRim;
    ColorValue puckSymbol;
    ColorValue puckShadow;
    ColorValue puckOffRing;
    ColorValue puckOffSymbol;
    ColorValue fingerCore;
    ColorValue fingerCoreRim;
    ColorValue fingerHalo;
    double fingerHaloEdge = 0; // opacity of the edge's mid colour in a finger's halo
    ColorValue ground;
    ColorValue miniOff; // a rail without action in the mini trackpad

    static PadPalette resolve(ColorScheme scheme, ColorSchemeContrast contrast,
                              bool reduceTransparency);
    static PadPalette resolve(const Appearance& appearance) {
        return resolve(colorScheme(appearance), colorSchemeContrast(appearance),
                       appearance.reduceTransparency);
    }

    // Every other field follows from the three flags, so they alone decide.
    bool operator==(const PadPalette& other) const {
        return dark == other.dark && increased == other.increased &&
               reduceTransparency == other.reduceTransparency;
    }
};

} // namespace lumaret

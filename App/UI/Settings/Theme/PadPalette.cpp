/*
 * Builds the trackpad drawing's palette for one scheme, one contrast and one reduce-transparency
 * setting. resolve() stores the three flags, then lets fillLight or fillDark set the fields that
 * differ by scheme, with increased contrast passed as `plus`. After that it sets the fields the
 * two schemes share. Last it strips shadows and sheens and halves the glows under reduced
 * transparency. That last step must come after the fill, because it overwrites values the fill has
 * just set.
 */
#include "App/UI/Settings/Theme/PadPalette.h"

namespace lumaret {

namespace {

// Helpers for the palette's colours: black or white at a given alpha, or a hex colour fully
// opaque.
constexpr ColorValue black(double alpha) {
    return {0x000000, alpha};
}
constexpr ColorValue white(double alpha) {
    return {0xFFFFFF, alpha};
}
constexpr ColorValue opaque(std::uint32_t hex) {
    return {hex, 1};
}

// Light draws black lines on white faces, dark white lines on grey faces;
// increased contrast strengthens every rim and outline.
void fillLight(PadPalette& p, bool plus) {
    p.porthole = opaque(0xF0F0F0);
    p.padFar = opaque(0xFFFFFF);
    p.padNear = opaque(0xFAFAFA);
    p.sideTop = opaque(0xE4E4E4);
    p.sideBottom = opaque(0xC9C9C9);
    p.slabShadow = black(0.1);
    p.padRim = black(plus ? 0.35 : 0.07);
    p.padSheen = white(0.9);
    // The card rim has alpha 0 unless contrast is increased, so only increased contrast makes it
    // visible.
    p.heroRim = black(plus ? 0.25 : 0);
    p.railShadow = black(0.18);
    // The inner rim highlight runs from strong to faint white.
    p.railRimInner = {white(0.7), white(0.1)};
    p.railRim = black(plus ? 0.55 : 0.12);
    p.railGhost = black(plus ? 0.45 : 0.25);
    // Only a live finger lights an edge in light mode.
    p.glowHover = 0;
    p.glowSelected = 0;
    p.glowTouched = 0.8;
    p.footHover = plus ? 0.18 : 0.1;
    p.footNeutral = black(1);
    p.footNeutralHover = plus ? 0.14 : 0.06;
    p.sheen = white(0.7);
    // Increased contrast darkens the ring from mid grey to near black, while the hover and
    // inactive rings stay at 0.3 alpha in both contrasts.
    p.ring = opaque(plus ? 0x111111 : 0x6B6B6B);
    p.ringHover = {0x111111, 0.3};
    p.ringInactive = {0x111111, 0.3};
    p.ringWidth = 1.5;
    p.cornersRailOpacity = 0.35;
    p.cornersRailGrayscale = 0;
    p.padLabel = opaque(0x111111);
    p.padLabelOff = opaque(0x6B6B6B);
    p.puckFill = opaque(0xFFFFFF);
    p.puckRim = black(plus ? 0.35 : 0.12);
    p.puckSymbol = opaque(0x111111);
    p.puckShadow = black(0.12);
    p.puckOffRing = black(plus ? 0.45 : 0.3);
    p.puckOffSymbol = opaque(0x6B6B6B);
    p.fingerCore = white(1);
    p.fingerCoreRim = black(0.2);
    p.fingerHalo = black(0.07);
    // The edge colour shows at 0.3 in a finger's halo here, against 0.4 in dark.
    p.fingerHaloEdge = 0.3;
    p.ground = opaque(0xFFFFFF);
    p.miniOff = black(0.1);
}

void fillDark(PadPalette& p, bool plus) {
    p.porthole = opaque(0x232323);
    p.padFar = opaque(0x3E3E41);
    p.padNear = opaque(0x343437);
    p.sideTop = opaque(0x2A2A2C);
    p.sideBottom = opaque(0x1C1C1E);
    p.slabShadow = black(0.45);
    p.padRim = white(plus ? 0.4 : 0.1);
    p.padSheen = white(0.12);
    p.heroRim = white(plus ? 0.3 : 0);
    p.railShadow = black(0.4);
    p.railRimInner = {white(0.45), white(0.05)};
    p.railRim = white(plus ? 0.55 : 0.2);
    p.railGhost = white(plus ? 0.5 : 0.3);
    p.glowHover = 0.28;
    p.glowSelected = 0.5;
    p.glowTouched = 0.9;
    p.footHover = plus ? 0.22 : 0.14;
    p.footNeutral = white(1);
    p.footNeutralHover = plus ? 0.16 : 0.08;
    p.sheen = white(0.55);
    p.ring = white(plus ? 1 : 0.85);
    p.ringHover = white(0.35);
    p.ringInactive = white(0.35);
    p.ringWidth = 2;
    p.cornersRailOpacity = 0.45;
    p.cornersRailGrayscale = 1;
    p.padLabel = opaque(0xF2F2F2);
    p.padLabelOff = opaque(0xC8C8C8);
    p.puckFill = opaque(0x2A2A2C);
    p.puckRim = white(plus ? 0.4 : 0.16);
    p.puckSymbol = opaque(0xF2F2F2);
    p.puckShadow = black(0.35);
    p.puckOffRing = white(plus ? 0.5 : 0.35);
    p.puckOffSymbol = opaque(0xC8C8C8);
    p.fingerCore = white(0.95);
    // In dark the core's rim is clear, so the near-white core needs no outline against the grey
    // face.
    p.fingerCoreRim = ColorValue::clear();
    p.fingerHalo = white(0.16);
    p.fingerHaloEdge = 0.4;
    p.ground = opaque(0x161616);
    p.miniOff = white(0.12);
}

} // namespace

PadPalette PadPalette::resolve(ColorScheme scheme, ColorSchemeContrast contrast,
                               bool reduceTransparency) {
    PadPalette p;
    p.dark = scheme == ColorScheme::dark;
    p.increased = contrast == ColorSchemeContrast::increased;
    p.reduceTransparency = reduceTransparency;
    // Increased contrast is handed to the fill as its `plus` argument.
    if (p.dark)
        fillDark(p, p.increased);
    else
        fillLight(p, p.increased);
    // These three do not depend on the scheme.
    p.lit = white(0.15);
    // The rail rim has width 1 only under increased contrast, and a width of 0 draws no rim.
    p.railRimWidth = p.increased ? 1 : 0;
    // Rails are fully opaque under increased contrast or reduced transparency and otherwise 0.88.
    // For example, dark at normal contrast with transparency allowed gives 0.88.
    p.railAlpha = p.increased || reduceTransparency ? 1 : 0.88;

    if (reduceTransparency) {
        // No shadows or sheens, and half-strength glows.
        p.slabShadow = ColorValue::clear();
        p.padSheen = ColorValue::clear();
        p.railShadow = ColorValue::clear();
        p.puckShadow = ColorValue::clear();
        // The glows are halved after the fill has set them: dark glowSelected goes from 0.5 to
        // 0.25, and light glowTouched from 0.8 to 0.4.
        p.glowHover /= 2;
        p.glowSelected /= 2;
        p.glowTouched /= 2;
    }
    return p;
}

} // namespace lumaret

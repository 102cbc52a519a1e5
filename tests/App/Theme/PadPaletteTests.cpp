/*
 * Pins every field of PadPalette, the colours and numbers the pad drawing uses, for each of the
 * eight combinations of scheme, contrast and reduce transparency. Each Row holds a field accessor
 * and four expected values in the order of the columns array, plus an optional second array that
 * takes their place when reduce transparency is on. The remaining tests check that resolve gives
 * equal palettes for equal flags, that no dark palette equals any light one, that reduce
 * transparency alone changes a palette, and that the Appearance overload carries all three flags
 * through.
 */
#include "App/UI/Settings/Theme/PadPalette.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string_view>

namespace lumaret {
namespace {

using Colour = std::function<ColorValue(const PadPalette&)>;
using Number = std::function<double(const PadPalette&)>;

// The value that every shadow and sheen row below expects under reduce transparency.
constexpr ColorValue clear = ColorValue::clear();

// A field in light, light with increased contrast, dark, dark with increased
// contrast, and what reduce transparency makes of it (when it changes it).
template <class Value> struct Row {
    std::string_view name;
    std::function<Value(const PadPalette&)> field;
    // Columns in the order of the columns array: L, L+, D, D+.
    std::array<Value, 4> values;
    // Left empty when reduce transparency leaves the field unchanged; then values is expected with
    // the flag on as well.
    std::optional<std::array<Value, 4>> reduced = std::nullopt;
};

// Expands to the row's name as a string and a lambda reading that member, so one name fills two
// fields; #name stringises the whole argument, which lets nested members such as
// railRimInner.first work too.
#define FIELD(name)                                                                                \
#name, [](const PadPalette& p) {                                                               \
        return p.name;                                                                             \
    }

// Among the colours, increased contrast changes only padRim, heroRim, railRim, railGhost, ring,
// puckRim and puckOffRing, and reduce transparency changes only the four shadow and sheen rows
// that carry a second array. A hex of 0 is black.
const Row<ColorValue> colourRows[] = {
    {FIELD(porthole), {{{0xF0F0F0, 1}, {0xF0F0F0, 1}, {0x232323, 1}, {0x232323, 1}}}},
    {FIELD(padFar), {{{0xFFFFFF, 1}, {0xFFFFFF, 1}, {0x3E3E41, 1}, {0x3E3E41, 1}}}},
    {FIELD(padNear), {{{0xFAFAFA, 1}, {0xFAFAFA, 1}, {0x343437, 1}, {0x343437, 1}}}},
    {FIELD(sideTop), {{{0xE4E4E4, 1}, {0xE4E4E4, 1}, {0x2A2A2C, 1}, {0x2A2A2C, 1}}}},
    {FIELD(sideBottom), {{{0xC9C9C9, 1}, {0xC9C9C9, 1}, {0x1C1C1E, 1}, {0x1C1C1E, 1}}}},
    {FIELD(slabShadow),
     {{{0, 0.1}, {0, 0.1}, {0, 0.45}, {0, 0.45}}},
     {{clear, clear, clear, clear}}},
    {FIELD(padRim), {{{0, 0.07}, {0, 0.35}, {0xFFFFFF, 0.1}, {0xFFFFFF, 0.4}}}},
    {FIELD(padSheen),
     {{{0xFFFFFF, 0.9}, {0xFFFFFF, 0.9}, {0xFFFFFF, 0.12}, {0xFFFFFF, 0.12}}},
     {{clear, clear, clear, clear}}},
    {FIELD(heroRim), {{{0, 0}, {0, 0.25}, {0xFFFFFF, 0}, {0xFFFFFF, 0.3}}}},
    {FIELD(railShadow),
     {{{0, 0.18}, {0, 0.18}, {0, 0.4}, {0, 0.4}}},
     {{clear, clear, clear, clear}}},
    {FIELD(railRimInner.first),
     {{{0xFFFFFF, 0.7}, {0xFFFFFF, 0.7}, {0xFFFFFF, 0.45}, {0xFFFFFF, 0.45}}}},
    {FIELD(railRimInner.second),
     {{{0xFFFFFF, 0.1}, {0xFFFFFF, 0.1}, {0xFFFFFF, 0.05}, {0xFFFFFF, 0.05}}}},
    {FIELD(railRim), {{{0, 0.12}, {0, 0.55}, {0xFFFFFF, 0.2}, {0xFFFFFF, 0.55}}}},
    {FIELD(railGhost), {{{0, 0.25}, {0, 0.45}, {0xFFFFFF, 0.3}, {0xFFFFFF, 0.5}}}},
    {FIELD(footNeutral), {{{0, 1}, {0, 1}, {0xFFFFFF, 1}, {0xFFFFFF, 1}}}},
    {FIELD(lit), {{{0xFFFFFF, 0.15}, {0xFFFFFF, 0.15}, {0xFFFFFF, 0.15}, {0xFFFFFF, 0.15}}}},
    {FIELD(sheen), {{{0xFFFFFF, 0.7}, {0xFFFFFF, 0.7}, {0xFFFFFF, 0.55}, {0xFFFFFF, 0.55}}}},
    {FIELD(ring), {{{0x6B6B6B, 1}, {0x111111, 1}, {0xFFFFFF, 0.85}, {0xFFFFFF, 1}}}},
    {FIELD(ringHover), {{{0x111111, 0.3}, {0x111111, 0.3}, {0xFFFFFF, 0.35}, {0xFFFFFF, 0.35}}}},
    {FIELD(ringInactive), {{{0x111111, 0.3}, {0x111111, 0.3}, {0xFFFFFF, 0.35}, {0xFFFFFF, 0.35}}}},
    {FIELD(padLabel), {{{0x111111, 1}, {0x111111, 1}, {0xF2F2F2, 1}, {0xF2F2F2, 1}}}},
    {FIELD(padLabelOff), {{{0x6B6B6B, 1}, {0x6B6B6B, 1}, {0xC8C8C8, 1}, {0xC8C8C8, 1}}}},
    {FIELD(puckFill), {{{0xFFFFFF, 1}, {0xFFFFFF, 1}, {0x2A2A2C, 1}, {0x2A2A2C, 1}}}},
    {FIELD(puckRim), {{{0, 0.12}, {0, 0.35}, {0xFFFFFF, 0.16}, {0xFFFFFF, 0.4}}}},
    {FIELD(puckSymbol), {{{0x111111, 1}, {0x111111, 1}, {0xF2F2F2, 1}, {0xF2F2F2, 1}}}},
    {FIELD(puckShadow),
     {{{0, 0.12}, {0, 0.12}, {0, 0.35}, {0, 0.35}}},
     {{clear, clear, clear, clear}}},
    {FIELD(puckOffRing), {{{0, 0.3}, {0, 0.45}, {0xFFFFFF, 0.35}, {0xFFFFFF, 0.5}}}},
    {FIELD(puckOffSymbol), {{{0x6B6B6B, 1}, {0x6B6B6B, 1}, {0xC8C8C8, 1}, {0xC8C8C8, 1}}}},
    {FIELD(fingerCore), {{{0xFFFFFF, 1}, {0xFFFFFF, 1}, {0xFFFFFF, 0.95}, {0xFFFFFF, 0.95}}}},
    {FIELD(fingerCoreRim), {{{0, 0.2}, {0, 0.2}, clear, clear}}},
    {FIELD(fingerHalo), {{{0, 0.07}, {0, 0.07}, {0xFFFFFF, 0.16}, {0xFFFFFF, 0.16}}}},
    {FIELD(ground), {{{0xFFFFFF, 1}, {0xFFFFFF, 1}, {0x161616, 1}, {0x161616, 1}}}},
    {FIELD(miniOff), {{{0, 0.1}, {0, 0.1}, {0xFFFFFF, 0.12}, {0xFFFFFF, 0.12}}}},
};

// Under reduce transparency the glows halve, e.g. glowTouched in dark plus goes from 0.9 to 0.45,
// and railAlpha becomes 1 in every column.
const Row<double> numberRows[] = {
    {FIELD(railAlpha), {{0.88, 1, 0.88, 1}}, {{1, 1, 1, 1}}},
    {FIELD(railRimWidth), {{0, 1, 0, 1}}},
    {FIELD(glowHover), {{0, 0, 0.28, 0.28}}, {{0, 0, 0.14, 0.14}}},
    {FIELD(glowSelected), {{0, 0, 0.5, 0.5}}, {{0, 0, 0.25, 0.25}}},
    {FIELD(glowTouched), {{0.8, 0.8, 0.9, 0.9}}, {{0.4, 0.4, 0.45, 0.45}}},
    {FIELD(footHover), {{0.1, 0.18, 0.14, 0.22}}},
    {FIELD(footNeutralHover), {{0.06, 0.14, 0.08, 0.16}}},
    {FIELD(ringWidth), {{1.5, 1.5, 2, 2}}},
    {FIELD(cornersRailOpacity), {{0.35, 0.35, 0.45, 0.45}}},
    {FIELD(cornersRailGrayscale), {{0, 0, 1, 1}}},
    {FIELD(fingerHaloEdge), {{0.3, 0.3, 0.4, 0.4}}},
};

#undef FIELD

// One column's scheme and contrast; reduce transparency is looped over separately.
struct Combination {
    ColorScheme scheme;
    ColorSchemeContrast contrast;
};
// Column order of the rows: L, L+, D, D+.
constexpr Combination columns[] = {
    {ColorScheme::light, ColorSchemeContrast::standard},
    {ColorScheme::light, ColorSchemeContrast::increased},
    {ColorScheme::dark, ColorSchemeContrast::standard},
    {ColorScheme::dark, ColorSchemeContrast::increased},
};

TEST(PadPalette, EveryFieldForEveryCombinationOfTheThreeFlags) {
    // Two reduce values times four columns give all eight combinations.
    for (const bool reduce : {false, true}) {
        for (std::size_t column = 0; column < 4; ++column) {
            const auto [scheme, contrast] = columns[column];
            const PadPalette p = PadPalette::resolve(scheme, contrast, reduce);
            // The palette records its own flags, so they can be read back from it.
            EXPECT_EQ(p.dark, scheme == ColorScheme::dark);
            EXPECT_EQ(p.increased, contrast == ColorSchemeContrast::increased);
            EXPECT_EQ(p.reduceTransparency, reduce);
            for (const auto& row : colourRows) {
                // A row without a reduced array expects the same values whether reduce is on or
                // not.
                const ColorValue expected =
                    reduce && row.reduced ? (*row.reduced)[column] : row.values[column];
                const ColorValue actual = row.field(p);
                // Hex and alpha are compared apart so a failure shows which one differs; alpha
                // uses DOUBLE_EQ's margin of 4 ULPs.
                EXPECT_EQ(actual.hex, expected.hex)
                    << row.name << " column " << column << " reduce " << reduce;
                EXPECT_DOUBLE_EQ(actual.alpha, expected.alpha)
                    << row.name << " column " << column << " reduce " << reduce;
            }
            for (const auto& row : numberRows) {
                const double expected =
                    reduce && row.reduced ? (*row.reduced)[column] : row.values[column];
                EXPECT_DOUBLE_EQ(row.field(p), expected)
                    << row.name << " column " << column << " reduce " << reduce;
            }
        }
    }
}

// Each combination is compared with itself, and then against the four palettes of the other scheme
// across both contrasts and both reduce values.
TEST(PadPalette, EqualFlagsGiveEqualPalettesAndDarkNeverEqualsLight) {
    for (const bool reduce : {false, true})
        for (const auto [scheme, contrast] : columns) {
            EXPECT_EQ(PadPalette::resolve(scheme, contrast, reduce),
                      PadPalette::resolve(scheme, contrast, reduce));
            const ColorScheme other =
                scheme == ColorScheme::dark ? ColorScheme::light : ColorScheme::dark;
            for (const bool otherReduce : {false, true})
                for (const auto otherContrast :
                     {ColorSchemeContrast::standard, ColorSchemeContrast::increased})
                    EXPECT_NE(PadPalette::resolve(scheme, contrast, reduce),
                              PadPalette::resolve(other, otherContrast, otherReduce));
        }
    // Reduce transparency alone is enough to tell two palettes apart, as the halved glows show.
    EXPECT_NE(PadPalette::resolve(ColorScheme::dark, ColorSchemeContrast::standard, false),
              PadPalette::resolve(ColorScheme::dark, ColorSchemeContrast::standard, true));
}

TEST(PadPalette, ResolvesFromAnAppearance) {
    // This overload takes the three flags from one struct.
    const PadPalette p = PadPalette::resolve(
        Appearance{.dark = true, .increasedContrast = true, .reduceTransparency = true});
    EXPECT_TRUE(p.dark);
    EXPECT_TRUE(p.increased);
    EXPECT_TRUE(p.reduceTransparency);
    // 0.45 is glowTouched's reduced dark-plus value in numberRows, so all three flags came
    // through.
    EXPECT_DOUBLE_EQ(p.glowTouched, 0.45);
}

} // namespace
} // namespace lumaret

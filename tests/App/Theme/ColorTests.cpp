/*
 * Pins the theme's colours: each named Palette colour's hex and alpha in the four appearances, how
 * a DynamicColor picks a pair for a named, unknown or missing appearance, how a ColorValue splits
 * into QColor channels, and the fixed edge gradients. AppearanceOverride puts a fake appearance
 * source in place for its scope. The tests using it show that resolve() with no argument reads
 * whatever that source reports when called, and that nested overrides hand back the outer one as
 * they end.
 */
#include "App/UI/Settings/Theme/DynamicColor.h"
#include "App/UI/Settings/Theme/EdgeStyle.h"
#include "App/UI/Settings/Theme/Palette.h"
#include "Platform/Appearance/FakeAppearanceSource.h"

#include <gtest/gtest.h>

#include <string_view>

namespace lumaret {
namespace {

// Fields not named keep their defaults, so light is the default appearance and each of the others
// sets only the flags written.
constexpr Appearance light{};
constexpr Appearance dark{.dark = true};
constexpr Appearance lightPlus{.increasedContrast = true};
constexpr Appearance darkPlus{.dark = true, .increasedContrast = true};

// name only labels failures; the four values follow the constants above in order: light, dark,
// light plus, dark plus.
struct NamedColor {
    std::string_view name;
    DynamicColor color;
    ColorValue light, dark, lightPlus, darkPlus;
};

// Every named colour in the four appearances.
const NamedColor paletteTable[] = {
    {"labelPrimary",
     Palette::labelPrimary,
     {0x111111, 1},
     {0xF2F2F2, 1},
     {0x000000, 1},
     {0xFFFFFF, 1}},
    {"labelSecondary",
     Palette::labelSecondary,
     {0x000000, 0.6},
     {0xFFFFFF, 0.7},
     {0x000000, 0.8},
     {0xFFFFFF, 0.85}},
    {"separator", Palette::separator, {0xEDEDED, 1}, {0x2C2C2C, 1}, {0xA8A8A8, 1}, {0x6A6A6A, 1}},
    {"sectionFill",
     Palette::sectionFill,
     {0x000000, 0.045},
     {0xFFFFFF, 0.07},
     {0x000000, 0.08},
     {0xFFFFFF, 0.12}},
    {"sectionRim",
     Palette::sectionRim,
     {0x000000, 0},
     {0xFFFFFF, 0},
     {0x000000, 0.25},
     {0xFFFFFF, 0.28}},
    {"rowHover",
     Palette::rowHover,
     {0x000000, 0.035},
     {0xFFFFFF, 0.045},
     {0x000000, 0.08},
     {0xFFFFFF, 0.1}},
    {"rowLinked",
     Palette::rowLinked,
     {0x000000, 0.06},
     {0xFFFFFF, 0.08},
     {0x000000, 0.14},
     {0xFFFFFF, 0.18}},
    {"rowLinkedInactive",
     Palette::rowLinkedInactive,
     {0x000000, 0.04},
     {0xFFFFFF, 0.05},
     {0x000000, 0.04},
     {0xFFFFFF, 0.05}},
    {"chipPad", Palette::chipPad, {0xFFFFFF, 1}, {0x3A3A3C, 1}, {0xFFFFFF, 1}, {0x3A3A3C, 1}},
    {"chipRim",
     Palette::chipRim,
     {0x000000, 0.14},
     {0xFFFFFF, 0.16},
     {0x000000, 0.14},
     {0xFFFFFF, 0.16}},
    {"railGhost",
     Palette::railGhost,
     {0x000000, 0.25},
     {0xFFFFFF, 0.3},
     {0x000000, 0.45},
     {0xFFFFFF, 0.5}},
    {"chipDot", Palette::chipDot, {0x111111, 1}, {0xF2F2F2, 1}, {0x111111, 1}, {0xF2F2F2, 1}},
    {"sidebarOpaque",
     Palette::sidebarOpaque,
     {0xF0F0F0, 1},
     {0x1E1E1E, 1},
     {0xF0F0F0, 1},
     {0x1E1E1E, 1}},
    {"overlayOpaque",
     Palette::overlayOpaque,
     {0xFAFAFA, 1},
     {0x262626, 1},
     {0xFAFAFA, 1},
     {0x262626, 1}},
    {"overlayOpaqueRim",
     Palette::overlayOpaqueRim,
     {0x000000, 0.1},
     {0xFFFFFF, 0.12},
     {0x000000, 0.3},
     {0xFFFFFF, 0.3}},
    {"chipStrongRim",
     Palette::chipStrongRim,
     {0x111111, 0.55},
     {0xF2F2F2, 0.55},
     {0x000000, 0.55},
     {0xFFFFFF, 0.55}},
    {"statusOK", Palette::statusOK, {0x2F9E44, 1}, {0x3DC45C, 1}, {0x1E7A33, 1}, {0x62DB7C, 1}},
    {"statusWarn", Palette::statusWarn, {0xE8850C, 1}, {0xFF9F2E, 1}, {0xB35F00, 1}, {0xFFB24D, 1}},
    {"sidebarFlatLight",
     Palette::sidebarFlatLight,
     {0xF0F0F0, 1},
     {0xF0F0F0, 1},
     {0xF0F0F0, 1},
     {0xF0F0F0, 1}},
    {"sidebarDarkRim",
     Palette::sidebarDarkRim,
     {0x6B6B6B, 0.9},
     {0x6B6B6B, 0.9},
     {0x6B6B6B, 0.9},
     {0x6B6B6B, 0.9}},
};

// Hex must match exactly; alpha gets a 1e-12 margin so a computed double still meets its literal.
void expectColor(ColorValue actual, ColorValue expected, std::string_view what) {
    EXPECT_EQ(actual.hex, expected.hex) << what;
    EXPECT_NEAR(actual.alpha, expected.alpha, 1e-12) << what;
}

// In the table, sectionRim has alpha 0 in both standard appearances, so it shows only with
// increased contrast, while sidebarFlatLight and sidebarDarkRim are the same in all four.
TEST(Palette, EveryNamedColourResolvesInTheFourAppearances) {
    for (const NamedColor& entry : paletteTable) {
        expectColor(entry.color.resolve(light), entry.light, entry.name);
        expectColor(entry.color.resolve(dark), entry.dark, entry.name);
        expectColor(entry.color.resolve(lightPlus), entry.lightPlus, entry.name);
        expectColor(entry.color.resolve(darkPlus), entry.darkPlus, entry.name);
    }
}

TEST(DynamicColor, NoAppearanceResolvesToTheLightPair) {
    // dynamic takes the light hex and alpha, then the dark hex and alpha, then two further
    // ColorValues; resolving by name reaches only the first two pairs here.
    const DynamicColor color = DynamicColor::dynamic(
        0x123456, 0.5, 0x654321, 0.25, ColorValue{0x111111, 1}, ColorValue{0x222222, 1});
    EXPECT_EQ(color.resolve(std::nullopt), (ColorValue{0x123456, 0.5}));
    EXPECT_EQ(color.resolve(AppearanceName::aqua), (ColorValue{0x123456, 0.5}));
    // Of the names tried, only darkAqua selects the second pair.
    EXPECT_EQ(color.resolve(AppearanceName::darkAqua), (ColorValue{0x654321, 0.25}));
    // Out of the enumeration's range: the light pair, as for any unknown appearance.
    EXPECT_EQ(color.resolve(static_cast<AppearanceName>(17)), (ColorValue{0x123456, 0.5}));
}

TEST(DynamicColor, ChannelsComeFromTheHexDigits) {
    // The top byte of the 24-bit value is red, the middle green and the low blue: 0x8EDA92 gives
    // 0x8E, 0xDA and 0x92.
    const QColor color = ColorValue{0x8EDA92, 0.5}.toQColor();
    EXPECT_EQ(color.red(), 0x8E);
    EXPECT_EQ(color.green(), 0xDA);
    EXPECT_EQ(color.blue(), 0x92);
    // QColor keeps alpha in integer steps, so 0.5 comes back only to within 1e-4.
    EXPECT_NEAR(color.alphaF(), 0.5, 1e-4);
}

TEST(DynamicColor, ResolvesInTheAppearanceTheSourceReportsAtPaintTime) {
    AppearanceOverride appearance(light);
    // These match labelPrimary's light and dark-plus columns in the table above.
    EXPECT_EQ(Palette::labelPrimary.resolve(), (ColorValue{0x111111, 1}));
    appearance.set(darkPlus);
    EXPECT_EQ(Palette::labelPrimary.resolve(), (ColorValue{0xFFFFFF, 1}));
}

TEST(AppearanceOverride, PutsBackThePreviousSourceWhenItEnds) {
    AppearanceOverride outer(dark);
    {
        AppearanceOverride inner(lightPlus);
        EXPECT_EQ(AppearanceSource::now(), lightPlus);
        int changes = 0;
        // Declared after inner, so it ends before inner does; the single set call below must reach
        // it exactly once.
        const Subscription subscription =
            AppearanceSource::shared()->onChange([&changes] { ++changes; });
        inner.set(darkPlus);
        EXPECT_EQ(changes, 1);
    }
    // Leaving the block destroyed inner, which put outer's dark appearance back.
    EXPECT_EQ(AppearanceSource::now(), dark);
}

// Each mid lies about halfway between from and to in every channel: left's red 0x8C and 0x7D give
// 0x84, its green 0x98 and 0xD3 give 0xB6.
TEST(EdgeStyle, EveryEdgeHasItsFixedColours) {
    struct Case {
        Edge edge;
        std::uint32_t from, to, mid;
    };
    const Case cases[] = {{Edge::left, 0x8C98FF, 0x7DD3F5, 0x84B6FA},
                          {Edge::right, 0xF98DB5, 0xF9B583, 0xF9A19C},
                          {Edge::bottom, 0xB394FA, 0xE992DD, 0xCE93EC},
                          {Edge::top, 0x6AD6AC, 0xB2DD78, 0x8EDA92}};
    for (const Case& c : cases) {
        // colors takes only the edge and no appearance, so these values hold in light and dark
        // alike.
        const EdgeStyle::Colors colors = EdgeStyle::colors(c.edge);
        EXPECT_EQ(colors.from, (ColorValue{c.from, 1})) << toString(c.edge);
        EXPECT_EQ(colors.to, (ColorValue{c.to, 1})) << toString(c.edge);
        EXPECT_EQ(colors.mid, (ColorValue{c.mid, 1})) << toString(c.edge);
    }
}

} // namespace
} // namespace lumaret

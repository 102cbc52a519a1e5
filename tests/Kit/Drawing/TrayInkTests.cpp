/*
 * Checks how TrayInk picks glyph ink. An announced foreground colour wins. Otherwise a known tray
 * colour picks black or white by contrast. Only when the tray is unknown does the scheme choose,
 * and then the glyph also gets an edge of the opposite ink. contrasting decides by luminance.
 */
#include "Kit/Drawing/TrayInk.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

// A clearly dark grey and a clearly light grey, far from the point where the choice flips.
constexpr Rgb darkTray{0x20, 0x20, 0x20};
constexpr Rgb lightTray{0xee, 0xee, 0xee};

// Every pair of tray and scheme: the tray decides, never the scheme.
TEST(TrayInkTest, TheTraySeenBehindTheIconDecidesUnderEveryScheme) {
    for (const bool darkScheme : {false, true}) {
        SCOPED_TRACE(darkScheme);
        EXPECT_EQ(TrayInk::choose(std::nullopt, darkTray, darkScheme),
                  (TrayInk{TrayInk::white, std::nullopt}));
        EXPECT_EQ(TrayInk::choose(std::nullopt, lightTray, darkScheme),
                  (TrayInk{TrayInk::black, std::nullopt}));
    }
}

TEST(TrayInkTest, AnAnnouncedForegroundWinsOverTheBackgroundAndTheScheme) {
    const Rgb announced{0x12, 0x34, 0x56};
    EXPECT_EQ(TrayInk::choose(announced, lightTray, true), (TrayInk{announced, std::nullopt}));
    // Even with no tray colour known, the announced colour stands and no edge is added.
    EXPECT_EQ(TrayInk::choose(announced, std::nullopt, false), (TrayInk{announced, std::nullopt}));
}

TEST(TrayInkTest, AnUnknownTrayGetsAnEdgedGlyphInkedAfterTheScheme) {
    EXPECT_EQ(TrayInk::choose(std::nullopt, std::nullopt, true),
              (TrayInk{TrayInk::white, TrayInk::black}));
    EXPECT_EQ(TrayInk::choose(std::nullopt, std::nullopt, false),
              (TrayInk{TrayInk::black, TrayInk::white}));
}

TEST(TrayInkTest, MidTonesTakeTheInkOfHigherContrast) {
    // Saturated colours: luminance, not the channels' mean, decides.
    EXPECT_EQ(TrayInk::contrasting({0, 0, 255}), TrayInk::white) << "pure blue is dark";
    EXPECT_EQ(TrayInk::contrasting({255, 255, 0}), TrayInk::black) << "yellow is light";
    // Greys close on either side of the flip: 0x70 still takes white, 0x80 black.
    EXPECT_EQ(TrayInk::contrasting({0x70, 0x70, 0x70}), TrayInk::white);
    EXPECT_EQ(TrayInk::contrasting({0x80, 0x80, 0x80}), TrayInk::black);
}

} // namespace
} // namespace lumaret

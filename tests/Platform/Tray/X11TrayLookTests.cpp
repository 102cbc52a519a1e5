#include "Platform/Tray/X11TrayLook.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

TEST(X11TrayLookTest, TheForegroundIsTheFirstOfTheAnnouncedColours) {
    // 16 bits a channel, scaled to 8; the error, warning and success colours
    // that follow are not the icons' ink.
    EXPECT_EQ(X11TrayLook::foregroundOf({0xffff, 0x8080, 0, 0xffff, 0, 0}), (Rgb{255, 128, 0}));
    EXPECT_EQ(X11TrayLook::foregroundOf({0x10000, 0, 0}), (Rgb{255, 0, 0})) << "clamped";
    EXPECT_EQ(X11TrayLook::foregroundOf({0xffff, 0xffff}), std::nullopt) << "too short";
    EXPECT_EQ(X11TrayLook::foregroundOf({}), std::nullopt);
}

TEST(X11TrayLookTest, OffTheX11PlatformNothingIsKnown) {
    X11TrayLook look;
    EXPECT_EQ(look.announcedForeground(), std::nullopt);
    EXPECT_EQ(look.colourAt({QRect(0, 0, 4, 4)}), std::nullopt);
}

} // namespace
} // namespace lumaret

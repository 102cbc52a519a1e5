/*
 * Checks XftScale against a table of resource strings. dpi() should return the Xft.dpi value only
 * from a well-formed line with a positive number, the last such line winning. of() should turn
 * that value into whole pixels per point, falling back to 1 whenever dpi() gives nothing.
 */
#include "Platform/Overlay/XftScale.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace lumaret {
namespace {

TEST(XftScale, ReadsTheDpiOfTheResourceStringAsWholePixelsToAPoint) {
    const struct {
        const char* resources;
        std::optional<double> dpi;
        int scale;
    } cases[] = {
        {"", std::nullopt, 1},
        {"Xcursor.size:\t24\nXft.antialias:\t1\n", std::nullopt, 1},
        {"Xft.dpi:\t96\n", 96, 1},
        {"Xcursor.theme:\tAdwaita\nXft.dpi:\t144\nXft.hinting:\t1\n", 144, 2},
        {"Xft.dpi:\t192\n", 192, 2},
        {"Xft.dpi: 120", 120, 1},
        {"  Xft.dpi :\t288  \n", 288, 3},
        {"Xft.dpi:\t192\nXft.dpi:\t96\n", 96, 1}, // the later line holds
        {"Xft.dpi:\t96.5\n", 96.5, 1},
        // Junk.
        {"Xft.dpi:\tlarge\n", std::nullopt, 1},
        {"Xft.dpi:\t192px\n", std::nullopt, 1},
        {"Xft.dpi:\t\n", std::nullopt, 1},
        {"Xft.dpi:\t0\n", std::nullopt, 1},
        {"Xft.dpi:\t-192\n", std::nullopt, 1},
        {"Xft.dpi:\tnan\n", std::nullopt, 1},
        {"Xft.dpi\t192\n", std::nullopt, 1},
        {"*Xft.dpi:\t192\n", std::nullopt, 1},
        {"Xft.dpix:\t192\n", std::nullopt, 1},
        {"Xft.dpi:\t1e9\n", 1e9, XftScale::largest},
        {"Xft.dpi:\t12\n", 12, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resources);
        EXPECT_EQ(XftScale::dpi(c.resources), c.dpi);
        // Per the table: 144 / 96 = 1.5 gives 2, 120 / 96 = 1.25 gives 1, 288 gives 3, and 12
        // gives at least 1.
        EXPECT_EQ(XftScale::of(c.resources), c.scale);
    }
}

} // namespace
} // namespace lumaret

#include "Kit/Display/DDCMatch.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace lumaret {
namespace {

using DDCMatch::Display;
using DDCMatch::Service;

// Vendor 10AC at 0, product C3A0 (low byte first) at 4, week 12 of 2019 (0C 1D)
// at 19, image 597 x 336 mm (3B 21) at 30.
constexpr const char* uuid = "10ACC3A0-0000-0000-0C1D-0103803B2178";

Display identified(std::uint32_t id = 1) {
    return Display{.id = id,
                   .vendorID = 0x10AC,
                   .productID = 0xA0C3,
                   .weekOfManufacture = 12,
                   .yearOfManufacture = 2019,
                   .horizontalImageSize = 597,
                   .verticalImageSize = 336};
}

Service service(int index, std::string edidUUID = uuid) {
    return Service{.index = index, .edidUUID = std::move(edidUUID)};
}

TEST(DDCMatch, IdentificationPiecesScoreOneEach) {
    EXPECT_EQ(DDCMatch::score(identified(), service(0)), 4);

    Display d = identified();
    d.productID = 0xC3A0; // bytes in the wrong order
    EXPECT_EQ(DDCMatch::score(d, service(0)), 3);
    d.horizontalImageSize = 599; // 59.9 truncates to 59 (3B)
    d.productID = 0xA0C3;
    EXPECT_EQ(DDCMatch::score(d, service(0)), 4);
    // Hex is compared exactly: lower case does not match.
    EXPECT_EQ(DDCMatch::score(identified(), service(0, "10acc3a0-0000-0000-0c1d-0103803b2178")), 0);
}

TEST(DDCMatch, IdentificationNeedsAllSixNumbers) {
    Display d = identified();
    d.verticalImageSize.reset();
    EXPECT_EQ(DDCMatch::score(d, service(0)), 0);
    d = identified();
    d.weekOfManufacture.reset();
    EXPECT_EQ(DDCMatch::score(d, service(0)), 0);
}

TEST(DDCMatch, PiecesAreClampedAndZeroPiecesSkipped) {
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    constexpr auto least = std::numeric_limits<std::int64_t>::min();
    const struct {
        const char* what;
        Display display;
        const char* edidUUID;
        int score;
    } cases[] = {
        // Vendor 0 and product 0 give "0000", which never scores.
        {"zero pieces skipped",
         {.id = 1,
          .vendorID = 0,
          .productID = 0,
          .weekOfManufacture = 1,
          .yearOfManufacture = 1991,
          .horizontalImageSize = 10,
          .verticalImageSize = 10},
         "00000000-0000-0000-0101-000000010100",
         2},
        {"large values clamp high",
         {.id = 1,
          .vendorID = 0x12345,
          .productID = 0x1FFFF,
          .weekOfManufacture = 300,
          .yearOfManufacture = most,
          .horizontalImageSize = 2560,
          .verticalImageSize = most},
         "FFFFFFFF-0000-0000-FFFF-000000FFFF00",
         4},
        {"small values clamp low",
         {.id = 1,
          .vendorID = 0x1000,
          .productID = -5,
          .weekOfManufacture = -1,
          .yearOfManufacture = least,
          .horizontalImageSize = -9,
          .verticalImageSize = least},
         "10000000-0000-0000-0000-000000000000",
         1},
        {"year 2245 and 2559 mm are the last byte values",
         {.id = 1,
          .vendorID = 1,
          .productID = 1,
          .weekOfManufacture = 2,
          .yearOfManufacture = 2245,
          .horizontalImageSize = 2559,
          .verticalImageSize = 10},
         "00010100-0000-0000-02FF-000000FF0100",
         4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DDCMatch::score(c.display, service(0, c.edidUUID)), c.score) << c.what;
}

TEST(DDCMatch, ShortIdentifierComparesItsLastCharacters) {
    // Too short for the product's offset: its last four characters stand in.
    EXPECT_EQ(DDCMatch::score(identified(), service(0, "xxC3A0")), 1);
    EXPECT_EQ(DDCMatch::score(identified(), service(0, "10AC")), 1);
    EXPECT_EQ(DDCMatch::score(identified(), service(0, "")), 0);
    // Fewer than four characters never equal a four-character piece.
    EXPECT_EQ(DDCMatch::score(identified(), service(0, "AC")), 0);
}

TEST(DDCMatch, LocationNameAndSerial) {
    const Service s{.index = 0,
                    .edidUUID = "",
                    .ioDisplayLocation = "card0-DP-1",
                    .productName = "Studio Monitor",
                    .serialNumber = 4242};
    const Display bare{.id = 7};
    EXPECT_EQ(DDCMatch::score(bare, s), 0);
    const Display full{.id = 7,
                       .ioDisplayLocation = "card0-DP-1",
                       .productName = "STUDIO monitor",
                       .serialNumber = 4242};
    EXPECT_EQ(DDCMatch::score(full, s), 12);

    Display other = full;
    other.ioDisplayLocation = "card0-DP-10";
    EXPECT_EQ(DDCMatch::score(other, s), 2);

    // Empty or zero on the service's side never scores, even when equal.
    const Service empty{
        .index = 0, .edidUUID = "", .ioDisplayLocation = "", .productName = "", .serialNumber = 0};
    const Display blank{.id = 7, .ioDisplayLocation = "", .productName = "", .serialNumber = 0};
    EXPECT_EQ(DDCMatch::score(blank, empty), 0);
}

TEST(DDCMatch, FullMatchScoresSixteen) {
    Display d = identified();
    d.ioDisplayLocation = "card0-HDMI-A-1";
    d.productName = "Desk";
    d.serialNumber = 9;
    Service s = service(0);
    s.ioDisplayLocation = "card0-HDMI-A-1";
    s.productName = "desk";
    s.serialNumber = 9;
    EXPECT_EQ(DDCMatch::score(d, s), 16);
}

TEST(DDCMatch, AssignGivesEachServiceToTheBestDisplayOnce) {
    // Display 1 scores 11 on service 0 and display 2 scores 10 on it; display 2's
    // next best is service 1 (score 1).
    const Display one{.id = 1, .ioDisplayLocation = "A", .productName = "Same"};
    const Display two{.id = 2, .ioDisplayLocation = "A", .serialNumber = 5};
    Service first{.index = 0, .edidUUID = "", .ioDisplayLocation = "A", .productName = "same"};
    const Service second{
        .index = 1, .edidUUID = "", .ioDisplayLocation = "B", .productName = "", .serialNumber = 5};
    ASSERT_EQ(DDCMatch::score(one, first), 11);
    ASSERT_EQ(DDCMatch::score(two, first), 10);
    EXPECT_EQ(DDCMatch::assign({one, two}, {first, second}),
              (std::map<std::uint32_t, int>{{1, 0}, {2, 1}}));
    // Without a second service, the second display gets none.
    EXPECT_EQ(DDCMatch::assign({two, one}, {first}), (std::map<std::uint32_t, int>{{1, 0}}));
}

TEST(DDCMatch, AssignNeverPairsOnZeroAndKeepsOrderOnTies) {
    const Display stranger{.id = 3};
    EXPECT_TRUE(DDCMatch::assign({stranger}, {service(0)}).empty());
    EXPECT_TRUE(DDCMatch::assign({}, {service(0)}).empty());
    // Equal scores: the first display listed wins, the other gets nothing.
    EXPECT_EQ(DDCMatch::assign({identified(8), identified(4)}, {service(2)}),
              (std::map<std::uint32_t, int>{{8, 2}}));
    // Equal scores over two services: the first service listed goes first.
    EXPECT_EQ(DDCMatch::assign({identified(8)}, {service(5), service(2)}),
              (std::map<std::uint32_t, int>{{8, 5}}));
}

} // namespace
} // namespace lumaret

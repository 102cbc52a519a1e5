/*
 * Pins down the gesture vocabulary: the order allCases yields for each enum, that fromString
 * accepts only exact raw names and round-trips with toString, the display titles and flags, and
 * that EnumSet lists its members in declaration order rather than insertion order.
 */
#include "Kit/Gesture/Actions.h"
#include "Kit/Gesture/EnumSet.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumaret {
namespace {

TEST(Actions, CasesAreInDeclarationOrder) {
    EXPECT_EQ(std::vector<Edge>(allCases<Edge>().begin(), allCases<Edge>().end()),
              (std::vector<Edge>{Edge::left, Edge::right, Edge::bottom, Edge::top}));
    EXPECT_EQ(std::vector<Corner>(allCases<Corner>().begin(), allCases<Corner>().end()),
              (std::vector<Corner>{Corner::topLeft, Corner::topRight, Corner::bottomLeft,
                                   Corner::bottomRight}));
    // Each action enum has nine cases, and none comes first.
    ASSERT_EQ(allCases<SlideAction>().size(), 9u);
    ASSERT_EQ(allCases<CornerAction>().size(), 9u);
    EXPECT_EQ(allCases<SlideAction>().front(), SlideAction::none);
    EXPECT_EQ(allCases<CornerAction>().front(), CornerAction::none);
}

TEST(Actions, OnlyExactCaseNamesConstruct) {
    EXPECT_EQ(fromString<Edge>("left"), Edge::left);
    // Matching is case-sensitive: a capitalised name is refused, not folded.
    EXPECT_FALSE(fromString<Edge>("Left"));
    EXPECT_FALSE(fromString<CornerAction>("playpause"));
    EXPECT_EQ(fromString<CornerAction>("playPause"), CornerAction::playPause);
    // A spelling that differs from the raw name only in its last, multibyte character is refused;
    // only the exact raw name matches.
    EXPECT_FALSE(fromString<CornerAction>("appExpos\xC3\xA9"));
    EXPECT_EQ(fromString<CornerAction>("appExpose"), CornerAction::appExpose);
    // The empty string names no case, not even none.
    EXPECT_FALSE(fromString<SlideAction>(""));
}

TEST(Actions, RawValuesRoundTripForEveryCase) {
    for (Edge e : allCases<Edge>())
        EXPECT_EQ(fromString<Edge>(toString(e)), e);
    for (Corner c : allCases<Corner>())
        EXPECT_EQ(fromString<Corner>(toString(c)), c);
    for (SlideAction a : allCases<SlideAction>())
        EXPECT_EQ(fromString<SlideAction>(toString(a)), a);
    for (CornerAction a : allCases<CornerAction>())
        EXPECT_EQ(fromString<CornerAction>(toString(a)), a);
}

TEST(Actions, TitlesAndFlags) {
    EXPECT_EQ(title(CornerAction::appExpose), "App Windows");
    // Eleven bytes for eleven visible letters, so the title holds no hidden or multibyte
    // characters.
    EXPECT_EQ(title(CornerAction::appExpose).size(), 11u);
    EXPECT_EQ(title(SlideAction::tracks), "Previous / Next Track");
    EXPECT_EQ(title(Edge::bottom), "Bottom edge");
    EXPECT_EQ(title(Corner::bottomRight), "Bottom right");
    EXPECT_FALSE(isAppAction(SlideAction::tracks));
    EXPECT_TRUE(isAppAction(SlideAction::scroll));
    // The bottom edge is false and the right edge true.
    EXPECT_FALSE(slidesVertically(Edge::bottom));
    EXPECT_TRUE(slidesVertically(Edge::right));
}

TEST(EnumSet, IteratesInDeclarationOrder) {
    // Built as top then left but listed left first, in the enum's order.
    EnumSet<Edge> set{Edge::top, Edge::left};
    EXPECT_EQ(set.values(), (std::vector<Edge>{Edge::left, Edge::top}));
    EXPECT_EQ(set.size(), 2u);
    set.erase(Edge::left);
    EXPECT_FALSE(set.contains(Edge::left));
    EXPECT_TRUE(set.contains(Edge::top));
}

} // namespace
} // namespace lumaret

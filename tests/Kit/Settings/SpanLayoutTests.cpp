/*
 * Checks the gesture-settings value types, either built directly or decoded from parsed JSON,
 * against expected values. EdgeSpan cases cover how a span is ordered, clamped and widened, how
 * membership and positions along an edge work, which JSON shapes decode, and the key order used
 * when writing. LenientMap cases pin which array and object shapes survive decoding. ActionLayout
 * cases cover the built-in layouts, which entries count as enabled, how decoding fills gaps from
 * the standard layout, and the flat name-pair arrays that encoding writes.
 */
#include "Kit/Coding/JsonCoding.h"
#include "Kit/Gesture/ActionLayout.h"
#include "Kit/Gesture/EdgeSpan.h"
#include "Kit/Gesture/LenientMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace lumaret {
namespace {

// A non-finite start becomes 0 and a non-finite end becomes 1, whatever its sign.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The cases trace the constructor: reversed ends are swapped and both are clamped into [0, 1]. A
// span shorter than 0.2 is widened to 0.2 about its centre and then pushed back inside [0, 1]. So
// 0.5, 0.55 (centre 0.525) becomes 0.425 to 0.625, and 0.95, 1 widens to 0.875 to 1.075 before
// being shifted down to end at 1.
TEST(EdgeSpan, NormalisesEveryInput) {
    struct Case {
        double start, end, wantStart, wantEnd;
    };
    // Expected values are exact doubles: a short span is widened about its own
    // centre with the very arithmetic that produced these numbers.
    const Case cases[] = {
        {0.7, 0.3, 0.3, 0.7},
        {-1, 2, 0, 1},
        {0.5, 0.5, 0.4, 0.6},
        {0, 0, 0, 0.2},
        {1, 1, 0.9 - 0.1, 1},
        {0.95, 1, 0.9 - 0.1, 1},
        {nan, 0.5, 0, 0.5},
        {inf, 0.5, 0, 0.5}, // not clamped to 1 first
        {-inf, 0.5, 0, 0.5},
        {0.2, nan, 0.2, 1},
        {0.3, -inf, 0.3, 1},
        {0.5, 0.55, 0.42500000000000004, 0.625},
        // 0.3 - 0.1 falls just below 0.2 in doubles, so this span is re-centred.
        {0.1, 0.3, 0.1, 0.30000000000000004},
        {0.25, 0.75, 0.25, 0.75},
        {-0.0, 0.5, 0, 0.5},
    };
    for (const Case& c : cases) {
        const EdgeSpan span(c.start, c.end);
        EXPECT_EQ(span.start, c.wantStart) << c.start << ", " << c.end;
        EXPECT_EQ(span.end, c.wantEnd) << c.start << ", " << c.end;
        // A widened span comes from centre arithmetic, so its length may fall a rounding error
        // short of minLength; the 1e-12 slack allows for that.
        EXPECT_GE(span.end - span.start, EdgeSpan::minLength - 1e-12);
    }
    EXPECT_EQ(EdgeSpan(1, 1).start, 0.8);
}

// contains includes both ends, and the very next double past the end is already outside. isWhole
// holds only for exactly 0 to 1.
TEST(EdgeSpan, ContainsBothEndsAndKnowsWhole) {
    const EdgeSpan span(0.5, 0.55);
    EXPECT_TRUE(span.contains(span.start));
    EXPECT_TRUE(span.contains(span.end));
    EXPECT_FALSE(span.contains(std::nextafter(span.end, 1.0)));
    EXPECT_TRUE(EdgeSpan(0, 1).isWhole());
    EXPECT_TRUE(EdgeSpan::whole().isWhole());
    EXPECT_FALSE(EdgeSpan(0, 0.999).isWhole());
    EXPECT_FALSE(EdgeSpan(0.001, 1).isWhole());
}

// Top and bottom take the first value as it is, while left and right take 1 minus the second, so 0
// on the right edge lies at 1 along it.
TEST(EdgeSpan, AlongRunsFromTheBackOfSideEdges) {
    EXPECT_DOUBLE_EQ(EdgeSpan::along(Edge::bottom, 0.3, 0.9), 0.3);
    EXPECT_DOUBLE_EQ(EdgeSpan::along(Edge::top, 0.3, 0.9), 0.3);
    EXPECT_DOUBLE_EQ(EdgeSpan::along(Edge::left, 0.3, 0.9), 1 - 0.9);
    EXPECT_DOUBLE_EQ(EdgeSpan::along(Edge::right, 0.0, 0.0), 1);
}

TEST(EdgeSpanCoding, DecodesLenientlyAndNormalises) {
    struct Case {
        const char* json;
        std::optional<EdgeSpan> want;
    };
    const Case cases[] = {
        {R"({})", EdgeSpan(0, 1)},
        {R"({"start": 0.5})", EdgeSpan(0.5, 1)},
        {R"({"start": 0.9})", EdgeSpan(0.8, 1)},
        {R"({"end": "x"})", EdgeSpan(0, 1)},
        {R"({"start": null, "end": 0.4})", EdgeSpan(0, 0.4)},
        {R"({"start": true, "end": 0.4})", EdgeSpan(0, 0.4)},
        {R"({"start": 0.7, "end": 0.3})", EdgeSpan(0.3, 0.7)},
        {R"({"start": -5, "end": 9})", EdgeSpan(0, 1)},
        {R"({"start": 1, "end": 1})", EdgeSpan(0.8, 1)},
        {R"(5)", std::nullopt},
        {R"([0.2, 0.8])", std::nullopt},
        {R"("whole")", std::nullopt},
        {R"(null)", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeJson<EdgeSpan>(Json::parse(c.json)), c.want) << c.json;
}

// Keys come out start before end. A widened span read back from its own output compares equal, so
// decoding does not widen it again.
TEST(EdgeSpanCoding, WritesStartThenEnd) {
    EXPECT_EQ(encodeJson(EdgeSpan(0.25, 0.75)).dump(), R"({"start":0.25,"end":0.75})");
    EXPECT_EQ(decodeJson<EdgeSpan>(Json::parse(encodeJson(EdgeSpan(0.5, 0.55)).dump())),
              EdgeSpan(0.5, 0.55));
}

using EdgeMap = std::map<Edge, SlideAction>;

// An array is read as positional key, value pairs, and a pair counts only when both are strings.
// The first string pair for a key claims it even if its value names no action, while a pair with a
// non-string value claims nothing. An object keeps members with known names, but any non-string
// value empties the whole result. Any other value, or no member, gives an empty map.
TEST(LenientMap, ReadsEveryShapeAndDropsWhatItCannotUse) {
    struct Case {
        const char* member; // the value of "m", or nullptr for an absent member
        EdgeMap want;
    };
    const Case cases[] = {
        // The written shape.
        {R"(["left", "volume", "top", "none"])",
         {{Edge::left, SlideAction::volume}, {Edge::top, SlideAction::none}}},
        {R"(["left", "volume", "left", "none"])", {{Edge::left, SlideAction::volume}}},
        {R"(["left", "volume", "right"])", {{Edge::left, SlideAction::volume}}},
        {R"(["left"])", {}},
        {R"([])", {}},
        // Names are exact: wrong case, no edge, no action.
        {R"(["Left", "volume", "middle", "zoom", "top", "Zoom", "right", "tabs"])",
         {{Edge::right, SlideAction::tabs}}},
        // The first occurrence claims the key even when its value names no action.
        {R"(["left", "bogus", "left", "volume"])", {}},
        // Object of strings.
        {R"({"left": "tracks", "top": "none"})",
         {{Edge::left, SlideAction::tracks}, {Edge::top, SlideAction::none}}},
        {R"({"left": "tracks", "top": 3})", {}},
        {R"({"left": "tracks", "top": null})", {}},
        {R"({"left": "tracks", "nowhere": "zoom"})", {{Edge::left, SlideAction::tracks}}},
        {R"({})", {}},
        // Mixed array: only pairs of two strings count.
        {R"([null, "volume", "right", "zoom"])", {{Edge::right, SlideAction::zoom}}},
        {R"(["left", 1, "left", "scroll"])", {{Edge::left, SlideAction::scroll}}},
        {R"([1, 2, "bottom", "scrub", "bottom", "tabs"])", {{Edge::bottom, SlideAction::scrub}}},
        {R"([["left", "volume"], "x", "top", "zoom"])", {{Edge::top, SlideAction::zoom}}},
        {R"([["left", "volume"], "top", "zoom"])", {}}, // pairs stay aligned
        {R"([null])", {}},
        // Nothing usable at all.
        {R"(null)", {}},
        {R"("left")", {}},
        {R"(12)", {}},
        {R"(true)", {}},
        {nullptr, {}},
    };
    // decode looks its member up by name, so each case is placed under "m"; the absent case leaves
    // the object empty.
    for (const Case& c : cases) {
        Json container = Json::object();
        if (c.member != nullptr)
            container["m"] = Json::parse(c.member);
        EXPECT_EQ((LenientMap::decode<Edge, SlideAction>(container, "m")), c.want)
            << (c.member ? c.member : "absent");
    }
}

TEST(LenientMap, DuplicateObjectMembersKeepTheLast) {
    // The JSON reader keeps the last of duplicate names; only the array shapes
    // have a first-wins rule of their own.
    const Json container = Json::parse(R"({"m": {"left": "volume", "left": "zoom"}})");
    EXPECT_EQ((LenientMap::decode<Edge, SlideAction>(container, "m")),
              (EdgeMap{{Edge::left, SlideAction::zoom}}));
}

// Corner keys follow the same rules. A container that is itself an array, not an object, gives an
// empty map.
TEST(LenientMap, WorksForCorners) {
    const Json container = Json::parse(R"({"c": ["topLeft", "lockScreen", "bottomRight", "x"]})");
    EXPECT_EQ((LenientMap::decode<Corner, CornerAction>(container, "c")),
              (std::map<Corner, CornerAction>{{Corner::topLeft, CornerAction::lockScreen}}));
    EXPECT_TRUE((LenientMap::decode<Corner, CornerAction>(Json::parse("[1,2]"), "c").empty()));
}

// Only entries whose action is not none count as enabled. topLeft is none in both built-in
// layouts, leaving three corners, and the older layout's top edge is none, leaving three edges.
TEST(ActionLayout, BuiltInLayouts) {
    const ActionLayout& standard = ActionLayout::standard();
    EXPECT_EQ(standard.edges.at(Edge::left), SlideAction::brightness);
    EXPECT_EQ(standard.edges.at(Edge::right), SlideAction::volume);
    EXPECT_EQ(standard.edges.at(Edge::bottom), SlideAction::tracks);
    EXPECT_EQ(standard.edges.at(Edge::top), SlideAction::keyboard);
    EXPECT_EQ(standard.corners.at(Corner::topLeft), CornerAction::none);
    EXPECT_EQ(standard.corners.size(), 4u);

    const ActionLayout& before = ActionLayout::standardBefore2026_11_10();
    EXPECT_EQ(before.edges.at(Edge::top), SlideAction::none);
    EXPECT_EQ(before.corners, standard.corners);
    EXPECT_EQ(before.enabledEdges(), (EdgeSet{Edge::left, Edge::right, Edge::bottom}));
    EXPECT_EQ(standard.enabledEdges().size(), 4u);
    const CornerSet corners{Corner::topRight, Corner::bottomLeft, Corner::bottomRight};
    EXPECT_EQ(standard.enabledCorners(), corners);
    EXPECT_EQ(before.enabledCorners(), corners);
    // Entries that are missing count as off.
    EXPECT_TRUE(ActionLayout().enabledEdges().empty());
}

// Each of "edges" and "corners" goes through LenientMap, and every key it did not yield is then
// filled from the standard layout. A shape LenientMap rejects as a whole therefore falls back to
// the standard entries, and non-object input gives nullopt.
TEST(ActionLayoutCoding, DecodesLenientlyAndCompletesFromTheStandardLayout) {
    const auto standardWith = [](EdgeMap edges) {
        ActionLayout layout = ActionLayout::standard();
        for (const auto& [edge, action] : edges)
            layout.edges[edge] = action;
        return layout;
    };
    struct Case {
        const char* json;
        std::optional<ActionLayout> want;
    };
    const Case cases[] = {
        {R"({})", ActionLayout::standard()},
        {R"({"edges": ["left", "none"]})", standardWith({{Edge::left, SlideAction::none}})},
        {R"({"edges": ["left", "volume", "left", "none"]})",
         standardWith({{Edge::left, SlideAction::volume}})},
        {R"({"edges": ["left"]})", ActionLayout::standard()},
        {R"({"edges": []})", ActionLayout::standard()},
        {R"({"edges": {"left": "tracks", "top": "none"}})",
         standardWith({{Edge::left, SlideAction::tracks}, {Edge::top, SlideAction::none}})},
        {R"({"edges": {"left": "tracks", "top": 1}})", ActionLayout::standard()},
        {R"({"edges": [null, "volume", "right", "zoom"]})",
         standardWith({{Edge::right, SlideAction::zoom}})},
        {R"({"edges": ["Left", "zoom", "top", "brightnes"]})", ActionLayout::standard()},
        {R"({"edges": "left", "corners": 7})", ActionLayout::standard()},
        {R"([])", std::nullopt},
        {R"("standard")", std::nullopt},
        {R"(null)", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeJson<ActionLayout>(Json::parse(c.json)), c.want) << c.json;

    // The two given corners override, bottomLeft keeps the standard playPause, and the edges stay
    // standard.
    const auto corners = decodeJson<ActionLayout>(
        Json::parse(R"({"corners": ["topLeft", "shortcut", "topRight", "none"]})"));
    ASSERT_TRUE(corners);
    EXPECT_EQ(corners->corners.at(Corner::topLeft), CornerAction::shortcut);
    EXPECT_EQ(corners->corners.at(Corner::topRight), CornerAction::none);
    EXPECT_EQ(corners->corners.at(Corner::bottomLeft), CornerAction::playPause);
    EXPECT_EQ(corners->edges, ActionLayout::standard().edges);
}

// A layout written without a top entry reads back with the standard keyboard, not the older
// layout's none. The older layout survives a round trip only because it writes its top none
// explicitly.
TEST(ActionLayoutCoding, FillsFromTheStandardLayoutEvenForTheOlderOne) {
    const Json written = Json::parse(encodeJson(ActionLayout({{Edge::left, SlideAction::brightness},
                                                              {Edge::right, SlideAction::volume},
                                                              {Edge::bottom, SlideAction::tracks}},
                                                             ActionLayout::standard().corners))
                                         .dump());
    const auto read = decodeJson<ActionLayout>(written);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->edges.at(Edge::top), SlideAction::keyboard);
    EXPECT_EQ(decodeJson<ActionLayout>(
                  Json::parse(encodeJson(ActionLayout::standardBefore2026_11_10()).dump())),
              ActionLayout::standardBefore2026_11_10());
}

// Edges come before corners, each as a flat array of four name pairs. Edge order is not pinned, so
// those pairs are gathered into a map, while corners are checked to begin with topLeft.
TEST(ActionLayoutCoding, WritesFlatArraysOfNamePairs) {
    const OrderedJson written = encodeJson(ActionLayout::standard());
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written.begin().key(), "edges");
    ASSERT_EQ(written["edges"].size(), 8u);
    ASSERT_EQ(written["corners"].size(), 8u);
    std::map<std::string, std::string> pairs;
    for (std::size_t i = 0; i < 8; i += 2)
        pairs[written["edges"][i]] = written["edges"][i + 1];
    EXPECT_EQ(pairs, (std::map<std::string, std::string>{{"left", "brightness"},
                                                         {"right", "volume"},
                                                         {"bottom", "tracks"},
                                                         {"top", "keyboard"}}));
    EXPECT_EQ(written["corners"][0], "topLeft");
    EXPECT_EQ(written["corners"][1], "none");
}

} // namespace
} // namespace lumaret

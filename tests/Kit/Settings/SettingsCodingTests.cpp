/*
 * Tests the JSON form of LumaretSettings. encode writes a compact object in member order, and
 * decode reads each member on its own, so a bad member falls back to its default while the rest
 * survive. Text that is not a single well-formed JSON object, or that nests too deeply, decodes to
 * nothing. Writing fails when a number is not finite or a text is not valid UTF-8, and
 * encodeSettings names the reason. Expected records are built by applying an edit to the defaults.
 */
#include "Kit/Coding/SettingsCoding.h"
#include "Kit/LumaretSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace lumaret {
namespace {

using Edit = std::function<void(LumaretSettings&)>;

// An empty edit means the plain defaults.
LumaretSettings defaultsWith(const Edit& edit) {
    LumaretSettings settings;
    if (edit)
        edit(settings);
    return settings;
}

// Renders a decode result for failure messages, marking both a failed decode and a record that
// cannot be encoded back.
std::string shown(const std::optional<LumaretSettings>& settings) {
    if (!settings)
        return "(unreadable)";
    return settings->encode().value_or("(not encodable)");
}

// Wraps innermost in depth pairs of brackets, e.g. nested(2, "1") gives "[[1]]". Used to probe the
// nesting limit.
std::string nested(int depth, const std::string& innermost) {
    return std::string(static_cast<std::size_t>(depth), '[') + innermost +
           std::string(static_cast<std::size_t>(depth), ']');
}

TEST(SettingsCoding, DefaultRecordIsWrittenCompactlyInMemberOrder) {
    // The layout's edges and corners are written as flat arrays of name and action pairs. Empty
    // collections are still written, so every member appears in the output.
    EXPECT_EQ(LumaretSettings().encode(),
              R"({"enabled":true,"layout":{"edges":["left","brightness","right","volume",)"
              R"("bottom","tracks","top","keyboard"],"corners":["topLeft","none","topRight",)"
              R"("mute","bottomLeft","playPause","bottomRight","playPause"]},"slideSpeed":1.4,)"
              R"("edgeWidth":"medium","haptics":true,"hapticStrength":"medium",)"
              R"("holdPointer":true,"appRules":[],"cornerShortcuts":{},"spans":{},)"
              R"("magicTrackpad":true})");
}

// Every member is read on its own: what cannot be read takes its default and the
// readable members survive.
TEST(SettingsCoding, ReadsEachMemberOnItsOwn) {
    // mail shows what a rule gets when only bundleID is given: the name repeats the identifier,
    // the flag is true and no edges are set.
    const AppRule vlc{"org.videolan.vlc", "VLC", true, {{Edge::bottom, SlideAction::scrub}}};
    const AppRule mail{"com.example.mail", "com.example.mail", true, {}};
    struct Case {
        std::string json;
        Edit want;
    };
    // Each case pairs stored text with the edit that turns the defaults into the record it must
    // decode to. Unknown members such as "version" and "extra" are ignored whatever they hold.
    const Case cases[] = {
        {R"({})", {}},
        {R"({"version": 3, "extra": {"a": [1, {"b": null}]}})", {}},
        // enabled, haptics, holdPointer, magicTrackpad: only true and false count.
        {R"({"enabled": false})",
         [](auto& s) {
             s.enabled = false;
         }},
        {R"({"enabled": 0, "haptics": "false", "holdPointer": null, "magicTrackpad": []})", {}},
        {R"({"haptics": false, "holdPointer": false, "magicTrackpad": false})",
         [](auto& s) {
             // The case before this one shows that 0, a string, null and an array all leave these
             // flags at their defaults.
             s.haptics = s.holdPointer = s.magicTrackpad = false;
         }},
        // layout
        {R"({"layout": [], "enabled": false})",
         [](auto& s) {
             // A layout that is not an object is dropped alone, so enabled is still read. A string
             // such as "standard" is not accepted as a layout either.
             s.enabled = false;
         }},
        {R"({"layout": "standard"})", {}},
        {R"({"layout": {"edges": ["top", "none"]}})",
         [](auto& s) {
             // Edges form a flat array of edge and action pairs. Edges not listed, and all
             // corners, keep the standard layout.
             s.layout.edges[Edge::top] = SlideAction::none;
         }},
        // slideSpeed: any number, clamped; anything else is the default.
        {R"({"slideSpeed": 5})",
         [](auto& s) {
             // Speeds are clamped to 0.7..2.8: 5 becomes 2.8, 0 becomes 0.7, and 2 passes
             // unchanged, as does the most negative double, which clamps to 0.7.
             s.slideSpeed = 2.8;
         }},
        {R"({"slideSpeed": 0})",
         [](auto& s) {
             s.slideSpeed = 0.7;
         }},
        {R"({"slideSpeed": 2})",
         [](auto& s) {
             s.slideSpeed = 2.0;
         }},
        {R"({"slideSpeed": -1.7976931348623157e308})",
         [](auto& s) {
             s.slideSpeed = 0.7;
         }},
        {R"({"slideSpeed": 18446744073709551615})",
         [](auto& s) {
             // An integer at the top of the 64-bit range still reads as a number and clamps to
             // 2.8. A numeral in quotes or a Boolean, below, does not count as a number.
             s.slideSpeed = 2.8;
         }},
        {R"({"slideSpeed": "2"})", {}},
        {R"({"slideSpeed": true})", {}},
        // Beyond any double: that member alone falls back.
        {R"({"slideSpeed": 1e400, "enabled": false})",
         [](auto& s) {
             // 1e400 overflows a double, so slideSpeed keeps its default of 1.4 instead of
             // clamping, and the next member is still read.
             s.enabled = false;
         }},
        {R"({"slideSpeed": -)" + std::string(400, '9') + R"(, "haptics": false})",
         [](auto& s) {
             s.haptics = false;
         }},
        {R"({"slideSpeed": 1e-400})",
         [](auto& s) {
             // Underflow differs from overflow. 1e-400 and 100e-400 read as 0 and clamp to 0.7,
             // whereas 0.0001e400, which is 1e396, overflows and falls back to the default.
             s.slideSpeed = 0.7;
         }},
        {R"({"slideSpeed": 100e-400})",
         [](auto& s) {
             s.slideSpeed = 0.7;
         }},
        {R"({"slideSpeed": 0.0001e400})", {}},
        {R"({"slideSpeed": 1E+99999999999999999999})", {}},
        {R"({"slideSpeed": 1e-99999999999999999999})",
         [](auto& s) {
             // An exponent too large for any integer still settles by its sign: a huge positive
             // one falls back to the default, a huge negative one reads as 0 and clamps.
             s.slideSpeed = 0.7;
         }},
        // edgeWidth, hapticStrength: exact case names.
        {R"({"edgeWidth": "wide", "hapticStrength": "strong"})",
         [](auto& s) {
             s.edgeWidth = EdgeWidth::wide;
             s.hapticStrength = HapticStrength::strong;
         }},
        {R"({"edgeWidth": "huge", "enabled": false})",
         [](auto& s) {
             // Case names must match exactly. An unknown name, a different letter case or a number
             // leaves that member at its default.
             s.enabled = false;
         }},
        {R"({"edgeWidth": "Wide", "hapticStrength": 2})", {}},
        // appRules: an array of rules; bad elements cost only themselves.
        {R"({"appRules": [{"bundleID": "org.videolan.vlc", "name": "VLC",
                           "edges": ["bottom", "scrub"]},
                          {"name": "No identifier", "enabled": true},
                          {"bundleID": "com.example.mail"}]})",
         [=](auto& s) {
             // The rule with no bundleID is dropped on its own. The first rule's edges use the
             // same pair form as the layout.
             s.appRules = {vlc, mail};
         }},
        {R"({"appRules": [5, "x", null, [], {"bundleID": 7}, {"bundleID": "com.example.mail"}]})",
         [=](auto& s) {
             // Elements that are not objects, or whose bundleID is not a string, are each left
             // out. An appRules object instead of an array falls back to no rules.
             s.appRules = {mail};
         }},
        {R"({"appRules": {"bundleID": "com.example.mail"}})", {}},
        // cornerShortcuts: an object of strings, one non-string spoils it.
        {R"({"cornerShortcuts": {"topLeft": "Say Hi", "middle": "Other"}})",
         [](auto& s) {
             // Unknown corner names are skipped. Any value that is not a string, null included,
             // discards the whole map, and an array is rejected the same way.
             s.cornerShortcuts = {{Corner::topLeft, "Say Hi"}};
         }},
        {R"({"cornerShortcuts": {"topLeft": "Say Hi", "topRight": 5}})", {}},
        {R"({"cornerShortcuts": {"topLeft": "Say Hi", "topRight": null}})", {}},
        {R"({"cornerShortcuts": ["topLeft", "Say Hi"]})", {}},
        {R"({"cornerShortcuts": {"bottomRight": ""}})",
         [](auto& s) {
             s.cornerShortcuts = {{Corner::bottomRight, ""}};
         }},
        // Text that looks like a number stays text.
        {R"({"cornerShortcuts": {"topLeft": "1e400 [[["}})",
         [](auto& s) {
             // Shortcut names are kept exactly as written, empty or not, with nothing inside them
             // interpreted.
             s.cornerShortcuts = {{Corner::topLeft, "1e400 [[["}};
         }},
        // spans: an object of span objects, each normalised; whole spans stay.
        {R"({"spans": {"left": {"start": 0.25, "end": 0.75}, "top": 5, "middle": {}}})",
         [](auto& s) {
             // Spans are read per edge: unknown edge names and values that are not objects are
             // dropped. An empty object is a whole span, and it is still kept in the record.
             s.spans = {{Edge::left, EdgeSpan(0.25, 0.75)}};
         }},
        {R"({"spans": {"right": {}}})",
         [](auto& s) {
             s.spans = {{Edge::right, EdgeSpan()}};
         }},
        {R"({"spans": {"bottom": {"start": 0.9}, "Left": {"start": 0.5}}})",
         [](auto& s) {
             // A missing end defaults to the end of the edge, then normalisation widens a short
             // span: start 0.9 with end 1 becomes 0.8..1. Edge names are case-sensitive, so "Left"
             // is dropped.
             s.spans = {{Edge::bottom, EdgeSpan(0.8, 1)}};
         }},
        {R"({"spans": {"left": {"start": -1e999, "end": 0.5}}})",
         [](auto& s) {
             // A start that overflows negatively ends at 0; the span itself is kept.
             s.spans = {{Edge::left, EdgeSpan(0, 0.5)}};
         }},
        {R"({"spans": [{"start": 0.2}]})", {}},
        // Duplicate names: the last one wins, readable or not.
        {R"({"enabled": false, "enabled": true})", {}},
        {R"({"slideSpeed": 2, "slideSpeed": "fast"})", {}},
        {R"({"edgeWidth": "bogus", "edgeWidth": "narrow"})",
         [](auto& s) {
             // With duplicate names only the last occurrence is read. An earlier readable value is
             // lost when the last one is bad, and an earlier bad one is harmless.
             s.edgeWidth = EdgeWidth::narrow;
         }},
        // Nesting up to the limit is fine (the root is one level).
        {R"({"extra": )" + nested(63, "1") + "}", {}},
        // Everything wrong but a few members.
        {R"({"enabled": false, "layout": 7, "slideSpeed": "fast", "edgeWidth": "wide",
             "haptics": null, "hapticStrength": [], "holdPointer": false, "appRules": {},
             "cornerShortcuts": {"topLeft": "Run"}, "spans": {"left": "x"},
             "magicTrackpad": "no"})",
         [](auto& s) {
             // Only enabled, edgeWidth, holdPointer and the single string shortcut are readable
             // here, so every other member keeps its default. The case above shows that 63 nested
             // arrays inside the root still decode.
             s.enabled = false;
             s.edgeWidth = EdgeWidth::wide;
             s.holdPointer = false;
             s.cornerShortcuts = {{Corner::topLeft, "Run"}};
         }},
    };
    for (const Case& c : cases) {
        const std::optional<LumaretSettings> got = LumaretSettings::decode(c.json);
        // The comparison also fails when decode gives nothing, because an empty optional never
        // equals a record.
        EXPECT_EQ(got, defaultsWith(c.want)) << c.json << "\nread as " << shown(got);
    }
}

TEST(SettingsCoding, TextThatIsNoJsonObjectIsUnreadable) {
    const std::string cases[] = {
        "",
        "   ",
        "settings",
        "[]",
        R"([{"enabled": false}])",
        R"("text")",
        "5",
        "null",
        "true",
        R"({"enabled": false)",
        R"({"enabled": false} {})",
        R"({"slideSpeed": NaN})",
        R"({"slideSpeed": 01e400})",
        R"({"slideSpeed": 1.e5})",
        R"(/* note */ {"enabled": false})",
        "{\"cornerShortcuts\": {\"topLeft\": \"\xff\xfe\"}}",
        "{'enabled': false}",
        R"({"extra": )" + nested(64, "1") + "}",
        std::string(1'000'000, '['),
        std::string(500'000, '{') + "\"a\":1",
    };
    // These texts must give nullopt as a whole, not a record of defaults. The set includes
    // non-objects, a missing brace, trailing text, NaN, a leading zero, a bare decimal point,
    // comments, single quotes and 64 nested arrays inside the root. Very deep openings that are
    // never closed must also give nullopt.
    for (const std::string& text : cases)
        EXPECT_EQ(LumaretSettings::decode(text), std::nullopt) << text.substr(0, 80);
}

// A record with every member away from its default, including text with escaped quotes and
// multi-byte characters. Used for the round-trip and layout tests.
LumaretSettings everythingChanged() {
    LumaretSettings s;
    s.enabled = false;
    s.layout = ActionLayout({{Edge::left, SlideAction::zoom},
                             {Edge::right, SlideAction::none},
                             {Edge::bottom, SlideAction::scroll},
                             {Edge::top, SlideAction::tabs}},
                            {{Corner::topLeft, CornerAction::shortcut},
                             {Corner::topRight, CornerAction::lockScreen},
                             {Corner::bottomLeft, CornerAction::appExpose},
                             {Corner::bottomRight, CornerAction::none}});
    s.slideSpeed = 2.35;
    s.edgeWidth = EdgeWidth::narrow;
    s.haptics = false;
    s.hapticStrength = HapticStrength::light;
    s.holdPointer = false;
    s.appRules = {{"com.example.b", "B \"quoted\"", false, {{Edge::top, SlideAction::none}}},
                  {"com.example.a", "Caf\xC3\xA9 \xE2\x98\x95", true, {}}};
    s.cornerShortcuts = {{Corner::topLeft, "Say \xE2\x80\x9CHi\xE2\x80\x9D"},
                         {Corner::bottomRight, ""}};
    s.spans = {{Edge::left, EdgeSpan(0.5, 0.55)},
               {Edge::top, EdgeSpan(0.1, 0.3)},
               {Edge::bottom, EdgeSpan()}};
    s.magicTrackpad = false;
    return s;
}

TEST(SettingsCoding, WrittenRecordsReadBackEqual) {
    // Each record must come back unchanged from encode followed by decode.
    for (const LumaretSettings& record : {LumaretSettings(), everythingChanged()}) {
        const std::optional<std::string> json = record.encode();
        ASSERT_TRUE(json);
        EXPECT_EQ(LumaretSettings::decode(*json), record) << *json;
    }
}

TEST(SettingsCoding, LayoutPairsReadInAnyOrderAndGapsFillFromTheStandard) {
    // Pairs may come in any order. left is not listed, so it takes the standard layout's
    // brightness, while the other edges and the corners match everythingChanged's layout.
    const auto decoded = LumaretSettings::decode(
        R"({"layout": {"edges": ["top", "tabs", "bottom", "scroll", "right", "none"],)"
        R"("corners": ["bottomRight", "none", "bottomLeft", "appExpose",)"
        R"("topRight", "lockScreen", "topLeft", "shortcut"]}})");
    LumaretSettings want;
    want.layout = everythingChanged().layout;
    want.layout.edges[Edge::left] = SlideAction::brightness;
    EXPECT_EQ(decoded, want);
}

TEST(SettingsCoding, RecordsThatCannotBeWrittenGiveNothing) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        Edit edit;
        std::string_view failure;
    };
    // Each non-finite number, and each malformed text in a shortcut, a rule's name or its
    // bundleID, makes encode return nothing and encodeSettings report the matching reason.
    const Case cases[] = {
        {[](auto& s) { s.slideSpeed = nan; }, "a number is not finite"},
        {[](auto& s) { s.slideSpeed = -inf; }, "a number is not finite"},
        {[](auto& s) { s.spans[Edge::left].start = nan; }, "a number is not finite"},
        {[](auto& s) { s.spans[Edge::top].end = inf; }, "a number is not finite"},
        {[](auto& s) { s.cornerShortcuts[Corner::topLeft] = "bad \xC3"; },
         "a text is not valid UTF-8"},
        {[](auto& s) {
             s.appRules.push_back({"com.example.x", "\xff", true, {}});
         },
         "a text is not valid UTF-8"},
        {[](auto& s) {
             s.appRules.push_back({"com.\xe2\x82", "X", true, {}});
         },
         "a text is not valid UTF-8"},
    };
    for (const Case& c : cases) {
        const LumaretSettings record = defaultsWith(c.edit);
        EXPECT_EQ(record.encode(), std::nullopt);
        EXPECT_EQ(encodeSettings(record).failure, c.failure);
    }
    // A writable record reports an empty failure.
    EXPECT_TRUE(encodeSettings(LumaretSettings()).failure.empty());
}

} // namespace
} // namespace lumaret

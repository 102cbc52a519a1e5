/*
 * Checks that each slide and corner action presents the title, symbol name, dot symbol and detail
 * line expected for it, and that the menus group and order the cases as expected. The presentation
 * is reached through free functions such as uiTitle and menuSections, which answer from
 * PadActionTraits for the type. The last test specialises those traits for a local payload type,
 * to show that it passes the PadAction concept and answers through the same functions as the
 * enumerations.
 */
#include "App/UI/Settings/Theme/ActionPresentation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>

namespace lumaret {
namespace {

// Expected strings of one slide row; string_view is enough since every value is a literal.
struct Presented {
    std::string_view title, symbol, detail;
};

TEST(ActionPresentation, EverySlideActionHasItsTitleSymbolAndDetail) {
    const std::pair<SlideAction, Presented> table[] = {
        {SlideAction::none, {"Off", "circle.slash", "This edge does nothing."}},
        {SlideAction::volume, {"Volume", "speaker.wave.2", "Louder or quieter as you slide."}},
        {SlideAction::brightness, {"Brightness", "sun.max", "Brighter or dimmer as you slide."}},
        {SlideAction::tracks, {"Skip tracks", "forward", "Skip back or ahead one track."}},
        {SlideAction::keyboard, {"Keyboard light", "light.max", "Keyboard light up or down."}},
        {SlideAction::scrub,
         {"Scrub video", "film", "Back or ahead in a video, with the arrow keys."}},
        {SlideAction::zoom,
         {"Zoom", "plus.magnifyingglass", "In or out, with Ctrl plus and minus."}},
        {SlideAction::tabs, {"Switch tabs", "rectangle.stack", "The next or previous tab."}},
        {SlideAction::scroll,
         {"Scroll sideways", "arrow.left.and.right", "Moves the view left or right."}},
    };
    // Asserted, not just expected: with a row missing or extra the loop would check only part of
    // the cases, so the test stops here, and adding an enumerator without a row fails at this
    // line.
    ASSERT_EQ(std::size(table), allCases<SlideAction>().size());
    for (const auto& [action, expected] : table) {
        // toString labels each failure with its case, since the row itself carries no name.
        EXPECT_EQ(uiTitle(action), expected.title) << toString(action);
        EXPECT_EQ(symbol(action), expected.symbol) << toString(action);
        EXPECT_EQ(detail(action), expected.detail) << toString(action);
    }
}

// A dot symbol may equal the plain symbol, as for appExpose, showDesktop and screenshot, where no
// filled form is expected.
TEST(ActionPresentation, EveryCornerActionHasItsTitleSymbolsAndDetail) {
    struct Row {
        CornerAction action;
        std::string_view title, symbol, dot, detail;
    };
    const Row table[] = {
        {CornerAction::none, "Off", "circle.slash", "plus", "This corner does nothing."},
        {CornerAction::mute, "Mute", "speaker.slash", "speaker.slash.fill",
         "Sound off, and back on."},
        {CornerAction::playPause, "Play or pause", "playpause", "playpause.fill",
         "Music, podcasts and video."},
        {CornerAction::missionControl, "Overview", "rectangle.3.group", "rectangle.3.group.fill",
         "Every open window and workspace."},
        {CornerAction::appExpose, "App windows", "rectangle.on.rectangle", "rectangle.on.rectangle",
         "The windows of the app in front."},
        {CornerAction::showDesktop, "Show desktop", "menubar.dock.rectangle",
         "menubar.dock.rectangle", "Moves windows aside, and back."},
        {CornerAction::screenshot, "Screenshot", "camera.viewfinder", "camera.viewfinder",
         "The desktop's screenshot tool."},
        {CornerAction::lockScreen, "Lock screen", "lock", "lock.fill",
         "Locks this computer at once."},
        {CornerAction::shortcut, "Run a shortcut", "square.stack.3d.up", "square.stack.3d.up.fill",
         "One of your shortcuts, by name."},
    };
    ASSERT_EQ(std::size(table), allCases<CornerAction>().size());
    for (const Row& row : table) {
        EXPECT_EQ(uiTitle(row.action), row.title) << toString(row.action);
        EXPECT_EQ(symbol(row.action), row.symbol) << toString(row.action);
        EXPECT_EQ(dotSymbol(row.action), row.dot) << toString(row.action);
        EXPECT_EQ(detail(row.action), row.detail) << toString(row.action);
    }
}

// The slide menu lists keyboard before tracks, unlike the table order, and puts none alone in a
// last section.
TEST(ActionPresentation, SlideMenuPutsKeyboardBeforeTracksAndLeavesOutTheAppActions) {
    using enum SlideAction;
    EXPECT_EQ(menuSections<SlideAction>(), (std::vector<std::vector<SlideAction>>{
                                               {volume, brightness, keyboard, tracks}, {none}}));
    // Each case must be in some section exactly when isAppAction is false; with the sections
    // above, that makes scrub, zoom, tabs and scroll the app actions.
    for (const SlideAction action : allCases<SlideAction>()) {
        bool inMenu = false;
        for (const auto& section : menuSections<SlideAction>())
            inMenu = inMenu || std::ranges::count(section, action) > 0;
        EXPECT_EQ(inMenu, !isAppAction(action)) << toString(action);
    }
}

TEST(ActionPresentation, CornerMenuHoldsEveryCaseOnceWithNoneLast) {
    using enum CornerAction;
    const auto sections = menuSections<CornerAction>();
    EXPECT_EQ(sections,
              (std::vector<std::vector<CornerAction>>{{mute, playPause},
                                                      {missionControl, appExpose, showDesktop},
                                                      {screenshot, lockScreen, shortcut},
                                                      {none}}));
    // A multiset counts repeats, so a count of 1 for each case catches both a case left out and a
    // case listed in two sections.
    std::multiset<CornerAction> seen;
    for (const auto& section : sections)
        seen.insert(section.begin(), section.end());
    for (const CornerAction action : allCases<CornerAction>())
        EXPECT_EQ(seen.count(action), 1u) << toString(action);
}

TEST(ActionPresentation, MenuOrderIsTheEightRealActionsInDeclarationOrder) {
    const auto order = PadActionTraits<CornerAction>::menuOrder();
    // Eight is the nine cases of the table less none; is_sorted then compares the enumerators'
    // underlying values, so menuOrder must list them in ascending value.
    ASSERT_EQ(order.size(), 8u);
    EXPECT_EQ(std::ranges::count(order, CornerAction::none), 0);
    EXPECT_TRUE(std::ranges::is_sorted(order));
}

// A payload type takes part as the enumerations do: the shape of a per-app
// choice that is either "as usual" or one slide action.
struct Choice {
    // Empty means as usual; otherwise it holds the one slide action chosen.
    std::optional<SlideAction> action;
    bool operator==(const Choice&) const = default;
};

} // namespace
} // namespace lumaret

template <> struct std::hash<lumaret::Choice> {
    std::size_t operator()(const lumaret::Choice& choice) const {
        // Empty hashes to 0 and an action to its value plus one, so the as-usual choice never
        // shares a hash with an action whose value is 0.
        return choice.action ? static_cast<std::size_t>(*choice.action) + 1 : 0;
    }
};

// Two cases, as usual and off, each alone in its own section; symbol and detail are the same for
// both.
template <> struct lumaret::PadActionTraits<lumaret::Choice> {
    static std::vector<Choice> allCases() { return {{}, {SlideAction::none}}; }
    static std::string_view uiTitle(const Choice& c) {
        return c.action ? PadActionTraits<SlideAction>::uiTitle(*c.action) : "As usual";
    }
    static std::string_view symbol(const Choice&) { return "arrow.uturn.backward"; }
    static std::string_view detail(const Choice&) { return ""; }
    // The innermost braces make a Choice, the next a section of one, and the outer ones the list
    // of two sections.
    static std::vector<std::vector<Choice>> menuSections() { return {{{}}, {{SlideAction::none}}}; }
};

namespace lumaret {
namespace {

// Checked at compile time: Choice conforms through the traits above, while int, having none, does
// not.
static_assert(PadAction<Choice>);
static_assert(!PadAction<int>);

TEST(ActionPresentation, PayloadTypesConformThroughTheSameTraits) {
    // A set action borrows that slide action's title, so none reads Off, as in the slide table.
    EXPECT_EQ(uiTitle(Choice{}), "As usual");
    EXPECT_EQ(uiTitle(Choice{SlideAction::none}), "Off");
    EXPECT_EQ(menuSections<Choice>().size(), 2u);
}

} // namespace
} // namespace lumaret

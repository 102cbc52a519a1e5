/*
 * Pins how notice picks a Notice for a slide or corner action from an Abilities value, and what
 * text and line count each Notice has. Cases start from allAble or from all-false literals and
 * switch single fields. The expected results then show which check wins when several fail.
 * Table-driven tests label each row with SCOPED_TRACE, so a failure names its case. ActionLayout
 * is tested through blockedEdges, which reports the edges whose slide action would get a notice.
 */
#include "Kit/Gesture/Abilities.h"
#include "Kit/Gesture/ActionLayout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace lumaret {
namespace {

// Everything possible; each case switches off what it needs.
Abilities allAble() {
    // Abilities is built by position, so adding or reordering its fields changes what these
    // literals mean here and in each all-false literal below.
    return Abilities{true, true, true, true, Notice::noBrightnessControl, true, true};
}

// The order of allCases<Notice> must match this table row for row, and only
// displayRefusesBrightness takes two lines.
TEST(Notice, CasesTextsAndLinesInOrder) {
    struct Row {
        Notice notice;
        std::string_view text;
    };
    const Row rows[] = {
        {Notice::needsAccessibility, "Allow input access for Lumaret"},
        {Notice::noVolumeControl, "This output has no volume control"},
        {Notice::noMuteControl, "This output cannot be muted"},
        {Notice::noBrightnessControl, "Display brightness cannot be set"},
        {Notice::displayRefusesBrightness, "This display does not allow brightness control"},
        {Notice::noKeyboardBacklight, "No keyboard light on this computer"},
        {Notice::noShortcutChosen, "Pick a shortcut in Lumaret's menu"},
        {Notice::shortcutFailed, "The shortcut did not run"},
        {Notice::actionUnavailable, "Not available on this computer"},
    };
    // The size check guards the indexed loop from reading past either sequence.
    ASSERT_EQ(allCases<Notice>().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(allCases<Notice>()[i], rows[i].notice);
        EXPECT_EQ(text(rows[i].notice), rows[i].text);
        EXPECT_EQ(lines(rows[i].notice),
                  rows[i].notice == Notice::displayRefusesBrightness ? 2 : 1);
    }
}

struct SlideCase {
    const char* name;
    Abilities abilities;
    SlideAction action;
    // An empty expected value means the action may run with no notice.
    std::optional<Notice> expected;
};

std::vector<SlideCase> slideCases() {
    Abilities noTrust = allAble();
    noTrust.accessibility = false;
    Abilities noTrustOverDDC = noTrust;
    // Removing brightness by keys as well as trust leaves brightness reachable without trust,
    // which the first case expects to run.
    noTrustOverDDC.brightnessByKeys = false;
    Abilities refusing = noTrust;
    refusing.brightness = false;
    // With both brightness and trust missing, the refusal is expected rather than
    // needsAccessibility, so the refusal check comes before the trust check.
    refusing.brightnessRefusal = Notice::displayRefusesBrightness;
    // Everything is off except the sixth flag, so every check that can fail does fail.
    Abilities nothing{false, false, false, false, Notice::noBrightnessControl, true, false};

    std::vector<SlideCase> cases{
        {"DDC brightness needs no trust", noTrustOverDDC, SlideAction::brightness, std::nullopt},
        {"brightness keys need trust", noTrust, SlideAction::brightness,
         Notice::needsAccessibility},
        {"refusal comes first", refusing, SlideAction::brightness,
         Notice::displayRefusesBrightness},
        {"no brightness", nothing, SlideAction::brightness, Notice::noBrightnessControl},
        {"no volume comes first", nothing, SlideAction::volume, Notice::noVolumeControl},
        {"volume needs trust", noTrustOverDDC, SlideAction::volume, Notice::needsAccessibility},
        {"no keyboard comes first", nothing, SlideAction::keyboard, Notice::noKeyboardBacklight},
        {"keyboard needs trust", noTrust, SlideAction::keyboard, Notice::needsAccessibility},
        {"none never stops", nothing, SlideAction::none, std::nullopt},
    };
    // Even with nothing able, these actions are stopped only by the trust check, and with
    // everything able they run.
    for (SlideAction action : {SlideAction::tracks, SlideAction::scrub, SlideAction::zoom,
                               SlideAction::tabs, SlideAction::scroll}) {
        cases.push_back({"posting needs trust", nothing, action, Notice::needsAccessibility});
        cases.push_back({"runs with trust", allAble(), action, std::nullopt});
    }
    // Every slide action, listed or not, must give no notice when everything is able.
    for (SlideAction action : allCases<SlideAction>())
        cases.push_back({"everything able", allAble(), action, std::nullopt});
    return cases;
}

TEST(Abilities, SlideNoticeFollowsTheTestOrder) {
    for (const SlideCase& c : slideCases()) {
        // The trace adds the case name and action to any failure inside this loop.
        SCOPED_TRACE(testing::Message() << c.name << ": " << toString(c.action));
        EXPECT_EQ(notice(c.action, c.abilities), c.expected);
    }
}

struct CornerCase {
    const char* name;
    Abilities abilities;
    CornerAction action;
    // An absent value stands for no shortcut chosen, which the cases below keep apart from an
    // empty name.
    std::optional<std::string_view> shortcut;
    std::optional<Notice> expected;
};

TEST(Abilities, CornerNoticeFollowsTheTestOrder) {
    Abilities noTrust = allAble();
    noTrust.accessibility = false;
    // Built from noTrust, so both mute and trust are missing and the first case shows the mute
    // check wins.
    Abilities noMute = noTrust;
    noMute.mute = false;
    // As the case names show, names made only of spaces or tabs count as no choice, while a line
    // break, a padded name or a lone continuation byte counts as a name.
    const CornerCase cases[] = {
        {"no mute comes first", noMute, CornerAction::mute, std::nullopt, Notice::noMuteControl},
        {"mute needs trust", noTrust, CornerAction::mute, std::nullopt, Notice::needsAccessibility},
        {"play needs trust", noTrust, CornerAction::playPause, std::nullopt,
         Notice::needsAccessibility},
        {"named shortcut runs without trust", noMute, CornerAction::shortcut, "My Shortcut",
         std::nullopt},
        {"absent name", allAble(), CornerAction::shortcut, std::nullopt, Notice::noShortcutChosen},
        {"empty name", allAble(), CornerAction::shortcut, "", Notice::noShortcutChosen},
        {"two spaces", allAble(), CornerAction::shortcut, "  ", Notice::noShortcutChosen},
        {"tabs and spaces", allAble(), CornerAction::shortcut, "\t \t", Notice::noShortcutChosen},
        {"no-break space", allAble(), CornerAction::shortcut, "\xC2\xA0", Notice::noShortcutChosen},
        {"ideographic and thin spaces", allAble(), CornerAction::shortcut,
         "\xE3\x80\x80\xE2\x80\x89", Notice::noShortcutChosen},
        {"a line break is content", allAble(), CornerAction::shortcut, "\n", std::nullopt},
        {"padded name", allAble(), CornerAction::shortcut, " x\t", std::nullopt},
        {"lone continuation byte", allAble(), CornerAction::shortcut, "\xA0", std::nullopt},
    };
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(notice(c.action, c.abilities, c.shortcut), c.expected);
    }
}

// Without the name argument the shortcut check is skipped, so a shortcut corner passes even when
// nothing is able.
TEST(Abilities, CornerNoticeWithoutTheShortcutTestLetsAShortcutCornerRun) {
    const Abilities nothing{false, false, false, false, Notice::noBrightnessControl, true, false};
    EXPECT_EQ(notice(CornerAction::shortcut, allAble()), std::nullopt);
    EXPECT_EQ(notice(CornerAction::shortcut, nothing), std::nullopt);
    // The other rules still apply.
    EXPECT_EQ(notice(CornerAction::mute, allAble()), std::nullopt);
    EXPECT_EQ(notice(CornerAction::mute, nothing), Notice::noMuteControl);
    EXPECT_EQ(notice(CornerAction::playPause, nothing), Notice::needsAccessibility);
}

// These actions give no notice even when nothing is able and no shortcut is given.
TEST(Abilities, SystemCornerActionsNeverStop) {
    const Abilities nothing{false, false, false, false, Notice::noBrightnessControl, true, false};
    for (CornerAction action :
         {CornerAction::none, CornerAction::missionControl, CornerAction::appExpose,
          CornerAction::showDesktop, CornerAction::screenshot, CornerAction::lockScreen})
        EXPECT_EQ(notice(action, nothing, std::nullopt), std::nullopt) << toString(action);
}

TEST(ActionLayout, BlockedEdgesAreThoseWhoseSlideHasANotice) {
    const ActionLayout layout(
        {{Edge::left, SlideAction::brightness}, {Edge::right, SlideAction::volume}}, {});
    Abilities abilities = allAble();
    abilities.accessibility = false;
    abilities.brightnessByKeys = false;
    // Brightness on the left runs without trust because keys are not needed, while volume on the
    // right needs trust, so only right is blocked.
    EXPECT_EQ(layout.blockedEdges(abilities), (EdgeSet{Edge::right}));
    EXPECT_EQ(layout.blockedEdges(allAble()), EdgeSet{});
}

TEST(ActionLayout, EdgesWithoutAnActionAreNeverBlocked) {
    const Abilities nothing{false, false, false, false, Notice::noBrightnessControl, true, false};
    // With nothing able, each layout blocks only the edges that carry a slide action that stops,
    // so top appears in just one of the two sets.
    EXPECT_EQ(ActionLayout::standardBefore2026_11_10().blockedEdges(nothing),
              (EdgeSet{Edge::left, Edge::right, Edge::bottom}));
    EXPECT_EQ(ActionLayout::standard().blockedEdges(nothing),
              (EdgeSet{Edge::left, Edge::right, Edge::bottom, Edge::top}));
}

} // namespace
} // namespace lumaret

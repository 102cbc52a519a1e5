/*
 * Checks top-right double taps and ability tracking on the scripted system. Most tests launch with
 * chosen settings, play the corner double tap and compare what ScriptedSystem recorded (media
 * keys, notices, system actions, click-gate windows) and what reached the Haptics hooks. The
 * others call refreshAbilities directly to check accessibility change reports, their logging, and
 * when displays are listed.
 */
#include "tests/App/EdgeController/ControllerFixture.h"

#include "Platform/Log/CapturingLogSink.h"

namespace lumaret {
namespace {

using testing_support::FrameScript;

// Default settings are expected to mute, as a plain (not fine) press, exactly once.
TEST_F(ControllerTest, DoubleTapTopRightMutesOnceWithATickAndOpensTheClickGate) {
    launch();
    FrameScript script = doubleTapTopRight();
    play(script);
    EXPECT_EQ(system.mediaKeys, (std::vector<std::pair<MediaKey, bool>>{{MediaKey::mute, false}}));
    EXPECT_EQ(fallbacks, std::vector<Haptics::Fallback>{Haptics::Fallback::alignment});
    // Armed at the second touch (0.28 + 0.12), then the double tap itself.
    ASSERT_EQ(system.gateWindows.size(), 2u);
    EXPECT_DOUBLE_EQ(system.gateWindows[0], 0.40);
    EXPECT_DOUBLE_EQ(system.gateWindows[1], 0.5);
}

// Each case resets the system and the controller; fallbacks are cleared after launch and the
// script restarted, since otherwise played_ would skip every frame of the new script.
TEST_F(ControllerTest, CornerActionsThatCannotRunShowOneNoticeAndNoTick) {
    struct Case {
        const char* name;
        CornerAction action;
        std::function<void(ScriptedSystem&)> arrange;
        std::optional<Notice> notice;
        std::size_t systemActions;
    };
    const std::vector<Case> cases{
        {"mute without output", CornerAction::mute, [](ScriptedSystem& s) { s.canMute = false; },
         Notice::noMuteControl, 0},
        {"mute without access", CornerAction::mute, [](ScriptedSystem& s) { s.trusted = false; },
         Notice::needsAccessibility, 0},
        {"shortcut without a name", CornerAction::shortcut, [](ScriptedSystem&) {},
         Notice::noShortcutChosen, 0},
        {"lock screen the desktop cannot do", CornerAction::lockScreen,
         [](ScriptedSystem& s) { s.systemActionResult = Notice::actionUnavailable; },
         Notice::actionUnavailable, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system = ScriptedSystem();
        c.arrange(system);
        // A fresh controller drops whatever state the previous case left.
        controller = std::make_unique<EdgeController>(system.services());
        LumaretSettings settings;
        settings.layout.corners[Corner::topRight] = c.action;
        launch(settings);
        fallbacks.clear();
        restartScript();
        play(doubleTapTopRight());
        EXPECT_EQ(system.notices, std::vector<Notice>{*c.notice});
        EXPECT_TRUE(system.mediaKeys.empty());
        // Only the lock-screen case reaches runSystemAction; the others are refused before it.
        EXPECT_EQ(system.systemActions.size(), c.systemActions);
        EXPECT_TRUE(fallbacks.empty());
    }
}

// An untrusted system still runs missionControl, shows no notice and gives one fallback tick.
TEST_F(ControllerTest, DesktopActionsRunWithoutAccessAndTick) {
    system.trusted = false;
    LumaretSettings settings;
    settings.layout.corners[Corner::topRight] = CornerAction::missionControl;
    launch(settings);
    play(doubleTapTopRight());
    EXPECT_EQ(system.systemActions, std::vector<CornerAction>{CornerAction::missionControl});
    EXPECT_TRUE(system.notices.empty());
    EXPECT_EQ(fallbacks.size(), 1u);
}

TEST_F(ControllerTest, HapticsFollowTheSettingsAndFallBackWhenNoPadTicks) {
    LumaretSettings settings;
    settings.hapticStrength = HapticStrength::strong;
    launch(settings);
    play(doubleTapTopRight());
    // Strong strength is expected to actuate with id 6; the actuator returns false, so one
    // fallback follows.
    EXPECT_EQ(actuations, std::vector<std::int32_t>{6});
    EXPECT_EQ(fallbacks.size(), 1u);
    EXPECT_EQ(Haptics::device, std::optional<std::uint64_t>(1));

    actuatorTicks = true;
    actuations.clear();
    fallbacks.clear();
    settings.haptics = false;
    launch(settings);
    restartScript();
    FrameScript again;
    // Records are not cleared, so the mute count of two covers both plays, while haptics off
    // leaves no actuation or fallback.
    again.at(2).down(1, 0.98, 0.97).hold(2).lift(1).wait(0.1).down(2, 0.98, 0.97).hold(2).lift(2);
    play(again);
    EXPECT_EQ(system.count(MediaKey::mute), 2);
    EXPECT_TRUE(actuations.empty());
    EXPECT_TRUE(fallbacks.empty());
}

TEST_F(ControllerTest, TrustChangesAreLoggedAndReportedOnlyWhenTheyChange) {
    ScopedLogCapture capture;
    std::vector<PermissionTracker::Change> changes;
    // Installed before launch so that the first refresh reports granted.
    controller->onAccessibilityChange = [&](PermissionTracker::Change c) {
        changes.push_back(c);
    };
    launch();
    controller->refreshAbilities();
    system.trusted = false;
    controller->refreshAbilities();
    controller->refreshAbilities();
    // The third refresh sees unchanged trust and adds no change.
    EXPECT_EQ(changes,
              (std::vector<PermissionTracker::Change>{PermissionTracker::Change::granted,
                                                      PermissionTracker::Change::revoked}));
    int logged = 0;
    for (const std::string& message : capture.messages())
        logged += message.rfind("input access ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(logged, 2);
}

TEST_F(ControllerTest, DisplaysAreOnlyListedWhileABrightnessEdgeIsInUse) {
    LumaretSettings settings;
    // With the left edge set to none, refreshing is expected to list no displays.
    settings.layout.edges[Edge::left] = SlideAction::none;
    launch(settings);
    controller->refreshAbilities();
    EXPECT_EQ(system.candidateLookups, 0);
    // Default settings are expected to list displays; with none scripted, brightness is
    // unavailable and the left edge is blocked.
    launch(LumaretSettings());
    EXPECT_GT(system.candidateLookups, 0);
    EXPECT_FALSE(controller->abilities().brightness);
    EXPECT_TRUE(controller->blockedEdges().contains(Edge::left));
}

} // namespace
} // namespace lumaret

/*
 * Checks how the HUD panel behaves over time and where it sits, driving everything through the
 * fixture's fake main loop, where main->advance moves the clock and pendingCount reports the
 * timers still queued. The timing tests follow one notice through three phases: a fade-in of about
 * 0.12 s, a linger that ends 1.2 s after the show, and a fade-out of about a quarter second. They
 * also cover what a second show does in each phase. The remaining tests read the panel's geometry,
 * its window shape under the fake compositor and its window flags, all after a show has created
 * the panel.
 */
#include "Platform/Appearance/FakeAppearanceSource.h"
#include "tests/App/HUD/HUDFixture.h"

#include <cmath>
#include <utility>
#include <vector>

namespace lumaret {
namespace {

class HUDTimingTest : public test::HUDFixture {};

// Opacity rises linearly: it is about 0.5 after 0.06 s and full after 0.12 s.
TEST_F(HUDTimingTest, FadesInStaysForItsLingerAndFadesOut) {
    hud->show(HUD::Kind::notice(Notice::noVolumeControl));
    ASSERT_TRUE(visible());
    EXPECT_TRUE(hud->isShown());
    EXPECT_NEAR(opacity(), 0, 0.01);

    main->advance(0.06);
    EXPECT_NEAR(opacity(), 0.5, 0.02);
    main->advance(0.06);
    EXPECT_NEAR(opacity(), 1, 0.01);

    // The linger is counted from the show, not from the end of the fade-in, so this stops 0.01 s
    // short of the 1.2 s mark.
    main->advance(1.2 - 0.12 - 0.01);
    EXPECT_TRUE(hud->isShown());
    EXPECT_NEAR(opacity(), 1, 0.01);

    main->advance(0.02); // 1.21 s after the show: fading out
    EXPECT_FALSE(hud->isShown());
    EXPECT_TRUE(visible());
    main->advance(0.12);
    // By now 1.33 s have passed, a little over 0.1 s into the fade-out, so the opacity is near
    // half.
    EXPECT_NEAR(opacity(), 0.5, 0.1);
    EXPECT_TRUE(visible());
    main->advance(0.14);
    EXPECT_NEAR(opacity(), 0, 0.01);
    EXPECT_FALSE(visible());
    // Once the panel is hidden, no timer of the HUD is left queued.
    EXPECT_EQ(main->pendingCount(), 0u);
}

// Records what every flush to the display server carries. The fade-in must arrive as at least
// eight steps that never decrease and that end at full opacity. The fade-out must end with a flush
// at zero opacity while the window is still visible, followed by a separate flush for the hiding.
TEST_F(HUDTimingTest, EveryOpacityStepIsFlushedToTheDisplayServer) {
    // The opacity and the window's visibility as each flush sends them.
    std::vector<std::pair<double, bool>> sent;
    flush->onFlush = [&] {
        sent.emplace_back(opacity(), visible());
    };

    hud->show(HUD::Kind::notice(Notice::noVolumeControl));
    main->advance(HUD::fadeInSeconds);
    ASSERT_FALSE(sent.empty());
    EXPECT_DOUBLE_EQ(sent.back().first, 1) << "the end of the fade-in is sent";
    EXPECT_GE(sent.size(), 8u) << "every step of the fade-in is sent";
    for (std::size_t i = 1; i < sent.size(); ++i)
        EXPECT_GE(sent[i].first, sent[i - 1].first);

    sent.clear();
    // From the end of the fade-in, this runs through the rest of the linger and the whole
    // fade-out.
    main->advance(1.2 + HUD::fadeOutSeconds);
    ASSERT_FALSE(visible());
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[sent.size() - 2], std::make_pair(0.0, true)) << "the fade-out ends clear";
    EXPECT_EQ(sent.back(), std::make_pair(0.0, false)) << "and the hiding is sent too";
}

// With reduced motion the panel appears at full opacity and disappears at the 1.2 s mark with no
// fade, leaving no timer behind.
TEST_F(HUDTimingTest, ReduceMotionShowsAndHidesAtOnce) {
    AppearanceOverride reduceMotion(Appearance{.reduceMotion = true});
    hud->show(HUD::Kind::notice(Notice::noVolumeControl));
    EXPECT_TRUE(visible());
    EXPECT_DOUBLE_EQ(opacity(), 1);

    main->advance(1.19);
    EXPECT_TRUE(visible());
    main->advance(0.02);
    EXPECT_FALSE(hud->isShown());
    EXPECT_FALSE(visible());
    EXPECT_EQ(main->pendingCount(), 0u);
}

// A show while the panel is up swaps the model in place without fading in again, and the linger
// starts over from that second show.
TEST_F(HUDTimingTest, SecondNoticeReplacesTheFirstAtOnceAndRestartsTheTimer) {
    hud->show(HUD::Kind::notice(Notice::noVolumeControl));
    main->advance(0.5);
    hud->show(HUD::Kind::notice(Notice::needsAccessibility));

    EXPECT_EQ(hud->model().title.value(), "Allow input access for Lumaret");
    EXPECT_EQ(hud->model().leading.value(), "hand.raised.fill");
    EXPECT_NEAR(opacity(), 1, 0.01); // no second fade-in

    // This lands 1.19 s after the second show but 1.69 s after the first, so only a restarted
    // timer keeps the panel up here.
    main->advance(1.19);
    EXPECT_TRUE(hud->isShown());
    EXPECT_NEAR(opacity(), 1, 0.01);
    main->advance(0.02);
    EXPECT_FALSE(hud->isShown());
    // The 0.26 s here covers the whole fade-out.
    main->advance(0.26);
    EXPECT_FALSE(visible());
}

// A show during the fade-out restarts the fade-in from zero opacity, and the fade-out's end no
// longer hides the panel.
TEST_F(HUDTimingTest, ShowDuringTheFadeOutFadesInAgainAndStaysUp) {
    hud->show(HUD::Kind::notice(Notice::noVolumeControl));
    main->advance(1.2 + 0.1);
    ASSERT_FALSE(hud->isShown());
    ASSERT_GT(opacity(), 0.1);

    hud->show(HUD::Kind::notice(Notice::noMuteControl));
    EXPECT_TRUE(hud->isShown());
    EXPECT_NEAR(opacity(), 0, 0.01);

    main->advance(0.2); // past the end of the old fade-out
    EXPECT_TRUE(visible());
    EXPECT_NEAR(opacity(), 1, 0.01);
    // This reaches 1.1 s after the second show, still inside its 1.2 s linger.
    main->advance(0.9);
    EXPECT_TRUE(visible());
    EXPECT_TRUE(hud->isShown());
}

// A duration passed as the fourth argument, here 3.0 s, takes the place of the 1.2 s linger.
TEST_F(HUDTimingTest, GivenDurationReplacesTheLinger) {
    hud->show(HUD::Kind::notice(Notice::noVolumeControl), std::nullopt, std::nullopt, 3.0);
    main->advance(2.99);
    EXPECT_TRUE(hud->isShown());
    main->advance(0.02);
    EXPECT_FALSE(hud->isShown());
}

// A hide before any show creates no panel and queues nothing.
TEST_F(HUDTimingTest, HideWithoutAShowDoesNothing) {
    hud->hide();
    EXPECT_EQ(hud->panel(), nullptr);
    EXPECT_EQ(main->pendingCount(), 0u);
}

// With no pointer screen and no screen given, show changes nothing at all: the title stays empty,
// no panel exists and no timer is queued.
TEST_F(HUDTimingTest, NoScreenAnywhereLeavesEverythingAsItWas) {
    screens->pointerScreen.reset();
    hud->show(HUD::Kind::notice(Notice::noVolumeControl));
    EXPECT_EQ(hud->model().title.value(), "");
    EXPECT_EQ(hud->panel(), nullptr);
    EXPECT_FALSE(hud->isShown());
    EXPECT_EQ(main->pendingCount(), 0u);
}

// The panel is centred on the visible frame's middle at x = 640 and placed 2 points below its top
// at y = 30. The box is 309 wide, so x is 640 - 154.5 = 485.5, which rounds to 486.
TEST_F(HUDTimingTest, SitsCentredTwoPointsBelowTheTopOfTheVisibleFrame) {
    hud->show(HUD::Kind::brightness(), 0.5);
    const QRect level = hud->panel()->geometry();
    EXPECT_EQ(level.width(), 285 + 24);
    EXPECT_EQ(level.y(), 30 + 2);
    EXPECT_EQ(level.x(), 486); // 640 - 154.5, halves away from zero

    // Switching to a notice drops the title line and the bar: the box gets
    // shorter and keeps its top.
    hud->show(HUD::Kind::notice(Notice::noVolumeControl));
    const QRect notice = hud->panel()->geometry();
    EXPECT_LT(notice.height(), level.height());
    EXPECT_EQ(notice.y(), 30 + 2);
    EXPECT_NEAR(notice.x() + notice.width() / 2.0, 640, 0.5) << "centred, however wide";
    // The notice's layout has no bar at all.
    EXPECT_EQ(HUDLayout::make(hud->model(), HUDLayout::titleFont()).bar, std::nullopt);
}

// The given frame spans x from -1280 to 0, so its centre is -640. The left edge is then -640 -
// 154.5 = -794.5, which rounds away from zero to -795. The top is 0 + 2.
TEST_F(HUDTimingTest, GivenScreenWinsOverThePointersAndHalvesRoundAwayFromZero) {
    const HUDScreen left{.visibleFrame = QRect(-1280, 0, 1280, 1024)};
    hud->show(HUD::Kind::brightness(), 0.5, left);
    EXPECT_EQ(hud->panel()->geometry().topLeft(), QPoint(-795, 2)); // -640 - 154.5
}

// A title that fits on one line is kept on one line. The box may grow past HUDLayout::width, up to
// noticeMaxWidth, and the title rect stays at least as wide as the text's advance.
TEST_F(HUDTimingTest, AOneLineNoticeWidensTheBoxRatherThanWrap) {
    hud->show(HUD::Kind::notice(Notice::noBrightnessControl));
    const HUDLayout layout = HUDLayout::make(hud->model(), HUDLayout::titleFont());
    ASSERT_EQ(layout.titleLines.size(), 1u);
    EXPECT_EQ(layout.titleLines[0], "Display brightness cannot be set");
    const qreal text =
        QFontMetricsF(HUDLayout::titleFont()).horizontalAdvance(layout.titleLines[0]);
    EXPECT_GE(layout.titleRect.width(), text);
    EXPECT_GE(layout.size.width(), HUDLayout::width);
    EXPECT_LE(layout.size.width(), HUDLayout::noticeMaxWidth);
    EXPECT_EQ(hud->panel()->y(), 30 + 2);

    // A short one keeps the usual width.
    hud->show(HUD::Kind::notice(Notice::shortcutFailed));
    EXPECT_EQ(HUDLayout::make(hud->model(), HUDLayout::titleFont()).size.width(), HUDLayout::width);
}

// A title that breaks onto two lines makes the panel taller, and its top stays 2 points below the
// frame.
TEST_F(HUDTimingTest, LongNoticeWrapsAndTheBoxGrows) {
    hud->show(HUD::Kind::notice(Notice::shortcutFailed));
    ASSERT_EQ(HUDLayout::make(hud->model(), HUDLayout::titleFont()).titleLines.size(), 1u);
    const int oneLine = hud->panel()->height();
    hud->show(HUD::Kind::notice(Notice::displayRefusesBrightness));
    const HUDLayout layout = HUDLayout::make(hud->model(), HUDLayout::titleFont());
    EXPECT_EQ(layout.titleLines.size(), 2u);
    EXPECT_GT(hud->panel()->height(), oneLine);
    EXPECT_EQ(hud->panel()->y(), 30 + 2);
}

// Switching compositing while the panel is up reshapes it without another show. A composited
// window gets an empty mask. Without compositing, the mask is the box inset by HUD::margin on
// every side, with rounded corners and nothing of the margin. Turning compositing back on clears
// the mask again.
TEST_F(HUDTimingTest, ACompositorStoppingOrStartingWhileShownReshapesTheWindow) {
    hud->show(HUD::Kind::notice(Notice::noVolumeControl));
    QWidget& panel = *hud->panel();
    EXPECT_TRUE(panel.mask().isEmpty()) << "a composited window needs no shape";

    compositing->set(false);
    const QRect box = panel.rect().adjusted(HUD::margin, HUD::margin, -HUD::margin, -HUD::margin);
    const QRegion shape = panel.mask();
    EXPECT_TRUE(shape.contains(box.center()));
    EXPECT_TRUE(shape.contains(QPoint(box.center().x(), box.top())));
    EXPECT_FALSE(shape.contains(box.topLeft())) << "the corners are rounded off";
    EXPECT_FALSE(shape.contains(QPoint(box.center().x(), box.top() - 2))) << "no margin";

    compositing->set(true);
    EXPECT_TRUE(panel.mask().isEmpty());
}

// The panel is a tool-tip type window that stays on top, lets input pass through, takes no focus
// and does not activate when shown.
TEST_F(HUDTimingTest, WindowNeverTakesFocusOrPointer) {
    hud->show(HUD::Kind::notice(Notice::noVolumeControl));
    QWidget& panel = *hud->panel();
    const Qt::WindowFlags flags = panel.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::ToolTip);
    EXPECT_TRUE(panel.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(panel.isActiveWindow());
}

} // namespace
} // namespace lumaret

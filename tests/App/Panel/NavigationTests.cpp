/*
 * Tests the panel's page table and PanelNav's page navigation. The page table checks cover titles,
 * symbols, the drill-down list and the round trip through page names. The navigation tests cover
 * the slide between pages, which runs on a spring over the fixture's clock. The fixture points the
 * navigator's clock and reduce-motion hooks at its own time and flag, so advance() steps a slide
 * deterministically and a test can turn motion off before navigating.
 */
#include "App/UI/Panel/PanelView/PanelNav.h"
#include "PanelFixture.h"

#include <QSignalSpy>

namespace lumaret::test {
namespace {

class PanelNavigation : public PanelFixture {
protected:
    PanelNavigation() {
        // The clock reads the fixture's time, so navigatedAt() and the slide's progress depend
        // only on how far the test has advanced.
        nav.clock = [this] { return now(); };
        nav.reducesMotion = [this] { return reduce; };
    }
    // Read through the reducesMotion hook, so setting it before go() makes that navigation change
    // the page in one step.
    bool reduce = false;
    PanelNav nav;
};

TEST(PanelPageTable, TitlesSymbolsNamesAndDrillDown) {
    EXPECT_EQ(PanelPages::title(PanelPage::main), "Lumaret");
    EXPECT_EQ(PanelPages::title(PanelPage::apps), "App edges");
    EXPECT_EQ(PanelPages::title(PanelPage::area), "Active area");
    EXPECT_EQ(PanelPages::title(PanelPage::about), "About Lumaret");
    EXPECT_EQ(PanelPages::symbol(PanelPage::general), "gearshape");
    // Five drill-down pages, and the loop below shows main is never one of them.
    EXPECT_EQ(PanelPages::drillDown.size(), 5u);
    for (const PanelPage page : PanelPages::drillDown)
        EXPECT_NE(page, PanelPage::main);
    // Every page's name parses back to the same page, and an unknown name gives nullopt.
    for (const PanelPage page : PanelPages::allCases)
        EXPECT_EQ(panelPageFromString(toString(page)), page);
    EXPECT_EQ(panelPageFromString("settings"), std::nullopt);
}

TEST_F(PanelNavigation, GoingToTheShownPageChangesAndPublishesNothing) {
    nav.go(PanelPage::feel);
    // 0.1 s in, the slide from main to feel is still running when the same page is asked for
    // again.
    advance(0.1);
    const double navigatedAt = nav.navigatedAt();
    const double progress = nav.progress();
    QSignalSpy pages(&nav, &PanelNav::pageChanged);
    QSignalSpy slides(&nav, &PanelNav::slideChanged);
    nav.go(PanelPage::feel);
    EXPECT_EQ(pages.count(), 0);
    EXPECT_EQ(slides.count(), 0);
    EXPECT_EQ(nav.navigatedAt(), navigatedAt);
    EXPECT_EQ(nav.progress(), progress);
    // A repeated go() neither restarts the slide nor signals, so leaving is still main from the
    // first slide.
    EXPECT_EQ(nav.leaving(), PanelPage::main) << "the running slide goes on";
}

TEST_F(PanelNavigation, ASlideRunsOnTheSpringAndThenClearsTheLeavingPage) {
    // Hover is set first so the check below shows that go() clears it.
    nav.setHover(PadRegion::edge(Edge::left));
    advance(1);
    nav.go(PanelPage::general);
    EXPECT_EQ(nav.page(), PanelPage::general);
    EXPECT_EQ(nav.leaving(), PanelPage::main);
    EXPECT_EQ(nav.progress(), 0);
    EXPECT_TRUE(nav.forward());
    EXPECT_EQ(nav.hover(), std::nullopt);
    // navigatedAt is the clock at go() time: 1.0 after advance(1).
    EXPECT_DOUBLE_EQ(nav.navigatedAt(), 1.0);
    advance(0.1);
    // 0.1 s into the spring, progress is past half way but not yet 1.
    EXPECT_GT(nav.progress(), 0.5);
    EXPECT_LT(nav.progress(), 1);
    EXPECT_EQ(nav.leaving(), PanelPage::main);
    // Once the settle time has passed, progress is exactly 1 and the leaving page is cleared.
    advance(PanelNav::settleSeconds());
    EXPECT_EQ(nav.progress(), 1);
    EXPECT_EQ(nav.leaving(), std::nullopt);

    nav.go(PanelPage::main);
    EXPECT_FALSE(nav.forward());
    nav.go(PanelPage::about);
    EXPECT_TRUE(nav.forward()) << "every page but main counts as forward";
}

TEST_F(PanelNavigation, ReduceMotionChangesThePageInOneStep) {
    reduce = true;
    nav.setHover(PadRegion::corner(Corner::topLeft));
    nav.go(PanelPage::area);
    EXPECT_EQ(nav.page(), PanelPage::area);
    EXPECT_EQ(nav.leaving(), std::nullopt);
    EXPECT_EQ(nav.progress(), 1);
    EXPECT_EQ(nav.hover(), std::nullopt);
    EXPECT_TRUE(nav.forward());
    // Under reduce motion no slide starts, so navigatedAt keeps negative infinity and nothing is
    // queued on main.
    EXPECT_EQ(nav.navigatedAt(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(main->pendingCount(), 0u) << "nothing animates";
}

TEST_F(PanelNavigation, ANewerNavigationSupersedesTheRunningSlide) {
    nav.go(PanelPage::feel);
    advance(0.05);
    // Going on 0.05 s into the first slide makes feel the leaving page and restarts progress at 0.
    nav.go(PanelPage::about);
    EXPECT_EQ(nav.leaving(), PanelPage::feel);
    EXPECT_EQ(nav.progress(), 0);
    // The first slide's steps find a newer slide id: they neither move
    // progress nor clear the leaving page before the second slide is done.
    advance(PanelNav::settleSeconds() - 0.01);
    EXPECT_EQ(nav.leaving(), PanelPage::feel);
    EXPECT_LT(nav.progress(), 1);
    // That puts the clock 0.04 s past the second slide's settle time, counted from the second
    // go().
    advance(0.05);
    EXPECT_EQ(nav.leaving(), std::nullopt);
    EXPECT_EQ(nav.progress(), 1);
}

TEST_F(PanelNavigation, SettingThePageDirectlyIsNoNavigation) {
    nav.setPage(PanelPage::apps);
    EXPECT_EQ(nav.leaving(), std::nullopt);
    EXPECT_EQ(nav.progress(), 1);
    EXPECT_EQ(main->pendingCount(), 0u);
}

TEST(PanelSpring, IsCriticallyDampedAndSettles) {
    EXPECT_EQ(PanelNav::springValue(0), 0);
    double previous = 0;
    // Sampled every 10 ms up to 0.6 s: the spring value never falls and never passes 1.
    for (double t = 0.01; t < 0.6; t += 0.01) {
        const double value = PanelNav::springValue(t);
        EXPECT_GE(value, previous);
        EXPECT_LE(value, 1) << "no overshoot";
        previous = value;
    }
    // The settle time lies between 0.3 and 0.45 s, so one advance of settleSeconds() finishes any
    // slide.
    EXPECT_GT(PanelNav::settleSeconds(), 0.3);
    EXPECT_LT(PanelNav::settleSeconds(), 0.45);
}

} // namespace
} // namespace lumaret::test

/*
 * Checks PanelRoot, the widget that stacks panel pages, in two ways: through its static helpers
 * for the page stack, slide placement and scroll threshold, and through a live root that a
 * PanelNav drives. The view fixture gives the root a page maker that builds plain widgets of
 * chosen heights and records each one. It also supplies a clock read from the manual queue and a
 * reduce-motion switch, and it collects every height the root reports. Each test opens the panel,
 * navigates, advances the queue and then reads page boxes, the leaving picture and the reported
 * heights.
 */
#include "App/UI/Panel/Pages/PanelHint.h"
#include "App/UI/Panel/PanelView/PanelNav.h"
#include "App/UI/Panel/PanelView/PanelRoot.h"
#include "App/UI/Panel/PanelView/SubPage.h"
#include "App/UI/Settings/Components/ElidedLabel.h"
#include "PanelFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <map>

namespace lumaret::test {
namespace {

using Role = PanelRoot::Role;

// stack(shown, leaving) always starts at main and ends with the shown page. A leaving sub-page
// stays on it during a slide, so returning to main from feel still yields {main, feel}.
TEST(PanelRootStack, PagesAndRoles) {
    using S = std::vector<PanelPage>;
    EXPECT_EQ(PanelRoot::stack(PanelPage::main, std::nullopt), S{PanelPage::main});
    EXPECT_EQ(PanelRoot::stack(PanelPage::feel, PanelPage::main),
              (S{PanelPage::main, PanelPage::feel}));
    EXPECT_EQ(PanelRoot::stack(PanelPage::about, PanelPage::feel),
              (S{PanelPage::main, PanelPage::feel, PanelPage::about}));
    EXPECT_EQ(PanelRoot::stack(PanelPage::main, PanelPage::feel),
              (S{PanelPage::main, PanelPage::feel}));
    // role(page, shown, leaving): a page is shown if it is the shown one and leaving if it is the
    // leaving one. Otherwise it is parked, as main is beneath feel once no slide runs.
    EXPECT_EQ(PanelRoot::role(PanelPage::feel, PanelPage::feel, PanelPage::main), Role::shown);
    EXPECT_EQ(PanelRoot::role(PanelPage::main, PanelPage::feel, PanelPage::main), Role::leaving);
    EXPECT_EQ(PanelRoot::role(PanelPage::main, PanelPage::feel, std::nullopt), Role::parked);
}

// The expected values follow a 340 px wide window. An entering page starts a full width away, to
// the right going forward. Without glass, a leaving or parked page moves 119 px (0.35 of 340) and
// fades by opacity. On glass it moves the full 340 and fades through `fade` instead.
TEST(PanelRootStack, SlidePlacements) {
    struct Case {
        Role role;
        double progress;
        bool forward;
        bool glass;
        PanelRoot::Placement expected;
    };
    // Example: leaving at progress 0.5 going forward without glass gives offset -119 × 0.5 = -59.5
    // and opacity 1 - 0.5 = 0.5. With glass the same case gives -340 × 0.5 = -170 with fade 0.5.
    const Case cases[] = {
        {Role::shown, 0, true, false, {340, 1, 1}},
        {Role::shown, 0, false, false, {-340, 1, 1}},
        {Role::shown, 1, true, false, {0, 1, 1}},
        {Role::leaving, 0.5, true, false, {-59.5, 0.5, 1}},
        {Role::leaving, 1, false, false, {119, 0, 1}},
        {Role::leaving, 0.5, true, true, {-170, 1, 0.5}},
        {Role::leaving, 1, false, true, {340, 1, 0}},
        {Role::parked, 1, true, false, {-119, 0, 1}},
        {Role::parked, 1, true, true, {-340, 1, 1}},
    };
    for (const Case& c : cases) {
        const auto p = PanelRoot::slide(c.role, c.progress, c.forward, c.glass);
        EXPECT_NEAR(p.offset, c.expected.offset, 1e-9);
        EXPECT_NEAR(p.opacity, c.expected.opacity, 1e-9);
        EXPECT_NEAR(p.fade, c.expected.fade, 1e-9);
    }
    // scrolls(content, room) is true only when the content exceeds the room by more than half a
    // pixel, so rounding noise does not turn the scroll bar on.
    EXPECT_FALSE(PanelRoot::scrolls(600.5, 600));
    EXPECT_TRUE(PanelRoot::scrolls(600.51, 600));
}

// A root over pages of heights the test chooses.
class PanelRootView : public PanelFixture {
protected:
    // Every navigation reads the fixture's manual clock and the `reduce` flag, so a test controls
    // both the slide timing and whether any slide runs.
    PanelRootView() {
        nav.clock = [this] {
            return now();
        };
        nav.reducesMotion = [this] {
            return reduce;
        };
        // Each built page gets its page's name and its chosen height, or 100 when none is set. It
        // is recorded in `made` so a test can resize it or see it destroyed, because the QPointer
        // goes null when the root deletes it.
        root.setPageMaker([this](PanelPage page, Preferences&, PanelNav&) {
            auto* view = new QWidget;
            view->setObjectName(QString::fromLatin1(toString(page).data()));
            view->setFixedHeight(heights.count(page) ? heights[page] : 100);
            made[page] = view;
            return view;
        });
        // An empty footer maker means no page has a footer unless a test installs one.
        root.setFooterMaker({});
        root.resize(340, 900);
    }

    bool reduce = false;
    // Main is 400 tall, so it fits the 900 px root, and feel is 200.
    std::map<PanelPage, int> heights{{PanelPage::main, 400}, {PanelPage::feel, 200}};
    std::map<PanelPage, QPointer<QWidget>> made;
    std::vector<double> reports;
    PanelNav nav;
    // Every height the root reports lands in `reports`, and the tests check the last entry.
    PanelRoot root{prefs, nav, false, [this](double h) {
                       reports.push_back(h);
                   }};
};

TEST_F(PanelRootView, BuildsPagesOnlyWhileOpenAndReportsTheShownPagesHeight) {
    EXPECT_EQ(root.pageView(PanelPage::main), nullptr);
    EXPECT_TRUE(reports.empty());
    nav.setOpen(true);
    ASSERT_NE(root.pageView(PanelPage::main), nullptr);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), 400 + 12) << "the page and its 12 px of bottom space";
    EXPECT_EQ(nav.contentHeight(), 412);
    EXPECT_EQ(root.pageBox(PanelPage::main)->width(), 340);

    nav.go(PanelPage::feel);
    // A sub-page comes in its frame: the 46 px header, 12 px, the content.
    EXPECT_NE(dynamic_cast<SubPage*>(root.pageView(PanelPage::feel)), nullptr);
    // 46 + 12 + 200 + 12 = 270, the feel page inside its sub-page frame plus the 12 px under it.
    EXPECT_EQ(reports.back(), 46 + 12 + 200 + 12);

    QPointer<QWidget> feel = made[PanelPage::feel];
    QPointer<QWidget> mainPage = made[PanelPage::main];
    // Closing destroys every page, and reopening rebuilds only the page on show through the maker.
    nav.setOpen(false);
    EXPECT_TRUE(feel.isNull());
    EXPECT_TRUE(mainPage.isNull());
    nav.setOpen(true);
    EXPECT_FALSE(made[PanelPage::feel].isNull()) << "the page on show is built afresh";
    EXPECT_NE(made[PanelPage::feel].data(), feel.data());
}

// A failed write of the defaults must reveal the PanelHint under the main page and grow the
// reported height. A later successful write hides it again.
TEST_F(PanelRootView, AChangeThatCouldNotBeSavedIsSaidUnderThePage) {
    nav.setOpen(true);
    // Searches the main page box for its PanelHint and returns null if none is found.
    const auto notice = [&] {
        for (auto* label : root.pageBox(PanelPage::main)->findChildren<QWidget*>())
            if (auto* hint = qobject_cast<PanelHint*>(label))
                return hint;
        return static_cast<PanelHint*>(nullptr);
    };
    ASSERT_NE(notice(), nullptr);
    EXPECT_FALSE(notice()->isVisibleTo(&root));
    EXPECT_EQ(reports.back(), 400 + 12);

    // From here on every write to MemoryDefaults fails, so the preferences cannot save the changed
    // setting.
    defaults.setFailWrites(true);
    LumaretSettings changed = prefs.settings();
    changed.holdPointer = !changed.holdPointer;
    prefs.setSettings(changed);
    EXPECT_TRUE(notice()->isVisibleTo(&root));
    EXPECT_GT(reports.back(), 400 + 12) << "the page grows by the notice";

    defaults.setFailWrites(false);
    changed.holdPointer = !changed.holdPointer;
    prefs.setSettings(changed);
    EXPECT_FALSE(notice()->isVisibleTo(&root));
}

// When the main page scrolls inside 300 px, revealing the notice must also scroll it into the
// viewport.
TEST_F(PanelRootView, AChangeThatCouldNotBeSavedIsBroughtIntoViewUnderAPageThatScrolls) {
    nav.setMaxHeight(300);
    nav.setOpen(true);
    root.resize(340, 300);
    root.show();
    settle();
    ASSERT_TRUE(root.isScrolling());
    QWidget* notice = nullptr;
    for (auto* hint : root.pageBox(PanelPage::main)->findChildren<PanelHint*>())
        notice = hint;
    ASSERT_NE(notice, nullptr);

    defaults.setFailWrites(true);
    LumaretSettings changed = prefs.settings();
    changed.enabled = false;
    prefs.setSettings(changed);
    QWidget* viewport = root.scrollArea()->viewport();
    // The notice's rectangle in viewport coordinates, which must lie wholly inside the visible
    // viewport.
    const QRect shown(notice->mapTo(viewport, QPoint(0, 0)), notice->size());
    EXPECT_TRUE(viewport->rect().contains(shown)) << "the notice shows, not below the fold";
}

// Going forward, main is drawn by a picture while it slides out and feel enters from x = 340.
// After the slide, main's real box is parked hidden at -119 and stays built.
TEST_F(PanelRootView, ASlidePicturesTheLeavingPageAndParksMain) {
    nav.setOpen(true);
    nav.go(PanelPage::feel);
    QWidget* mainBox = root.pageBox(PanelPage::main);
    QWidget* feelBox = root.pageBox(PanelPage::feel);
    // The leaving page is drawn by a picture for the length of the slide, and its live box is
    // hidden meanwhile.
    ASSERT_NE(root.leavingPicture(), nullptr);
    EXPECT_FALSE(mainBox->isVisibleTo(&root)) << "drawn by its picture while it leaves";
    EXPECT_EQ(feelBox->x(), 340) << "the incoming page starts beside the window";
    advance(0.1);
    EXPECT_GT(feelBox->x(), 0);
    EXPECT_LT(feelBox->x(), 340);
    EXPECT_LT(root.leavingPicture()->x(), 0);
    advance(1);
    EXPECT_EQ(root.leavingPicture(), nullptr);
    EXPECT_EQ(feelBox->x(), 0);
    // -119 is the parked offset from the slide table, at progress 1 without glass.
    EXPECT_EQ(mainBox->x(), -119);
    EXPECT_FALSE(mainBox->isVisibleTo(&root));
    EXPECT_NE(root.pageView(PanelPage::main), nullptr) << "main stays in the stack, parked";

    // Back to main: the sub-page leaves and is gone once the slide is over.
    nav.go(PanelPage::main);
    // Going back, main starts at the full -340 offset and slides in from the left.
    EXPECT_EQ(mainBox->x(), -340);
    advance(1);
    EXPECT_EQ(root.pageView(PanelPage::feel), nullptr);
}

// With reduced motion no picture is taken and both pages jump to their final places at once.
TEST_F(PanelRootView, ReduceMotionParksMainAtOnce) {
    reduce = true;
    nav.setOpen(true);
    nav.go(PanelPage::feel);
    EXPECT_EQ(root.leavingPicture(), nullptr);
    EXPECT_EQ(root.pageBox(PanelPage::feel)->x(), 0);
    EXPECT_EQ(root.pageBox(PanelPage::main)->x(), -119);
}

// The main page reports 412. Room of 411.5 is within the half-pixel allowance, but 411 is not.
TEST_F(PanelRootView, ScrollsOnlyAPageTallerThanTheRoom) {
    nav.setMaxHeight(411.5);
    nav.setOpen(true);
    EXPECT_FALSE(root.isScrolling()) << "412 is not more than 411.5 + 0.5";
    nav.setMaxHeight(411);
    EXPECT_TRUE(root.isScrolling());
    nav.setMaxHeight(1000);
    EXPECT_FALSE(root.isScrolling());
}

// A screen reader may keep a child count while the scroll bar disappears, then ask for an index
// that no longer exists. The area must answer null for it and for any out-of-range index, and not
// fail.
TEST_F(PanelRootView, TheScrollAreaAnswersAReaderThatAsksForAChildGoneSinceItCounted) {
    nav.setMaxHeight(300);
    nav.setOpen(true);
    root.resize(340, 300);
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    ASSERT_TRUE(root.isScrolling());
    auto* scroll = root.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(scroll);
    ASSERT_NE(area, nullptr);
    const int counted = area->childCount();
    ASSERT_EQ(counted, 2) << "the page's viewport and the scroll bar";
    QAccessibleInterface* bar = area->child(1);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(area->indexOfChild(bar), 1);

    // The page gets short enough to fit: the scroll bar goes. A reader still
    // working from its count asks for the child that was last.
    nav.setMaxHeight(1000);
    root.resize(340, 900);
    settle();
    ASSERT_FALSE(root.isScrolling());
    EXPECT_EQ(area->childCount(), 1);
    // counted - 1 is 1, the old index of the scroll bar that is now gone.
    EXPECT_EQ(area->child(counted - 1), nullptr);
    EXPECT_EQ(area->child(counted + 5), nullptr);
    EXPECT_EQ(area->child(-1), nullptr);
    ASSERT_NE(area->child(0), nullptr);
    EXPECT_EQ(area->child(0)->object(), scroll->viewport());
    EXPECT_EQ(area->indexOfChild(area->child(0)), 0);
}

// A footer sits outside the scroll area, so only the page scrolls above it. The vertical bar must
// fall within the right page inset, leaving the viewport the full 340 px width.
TEST_F(PanelRootView, AFooterStaysInViewAndOnlyThePageScrollsBesideANarrowBar) {
    root.setFooterMaker([](PanelPage page) -> QWidget* {
        if (page != PanelPage::main)
            return nullptr;
        auto* footer = new QWidget;
        footer->setObjectName("footer");
        footer->setFixedHeight(60);
        return footer;
    });
    root.show();
    nav.setMaxHeight(1000);
    nav.setOpen(true);
    settle();
    QWidget* footer = root.footerBox(PanelPage::main);
    ASSERT_NE(footer, nullptr);
    // Under the page: 400, 8 apart, 60, and the 12 px below.
    EXPECT_EQ(reports.back(), 400 + 8 + 60 + 12);
    EXPECT_EQ(footer->geometry(), QRect(0, 400, 340, 8 + 60 + 12));
    EXPECT_FALSE(root.isScrolling());

    // A short screen: the panel is as tall as the room, the footer at its foot.
    nav.setMaxHeight(300);
    root.resize(340, 300);
    settle();
    ASSERT_TRUE(root.isScrolling());
    EXPECT_TRUE(footer->isVisible());
    // The footer box holds 8 px of spacing, the 60 px footer and 12 px below it, 80 in all, so at
    // 300 px of room it starts at 220 and the scroll area above it is 220 tall.
    EXPECT_EQ(footer->geometry(), QRect(0, 300 - 80, 340, 80));
    EXPECT_EQ(root.scrollArea()->geometry(), QRect(0, 0, 340, 220)) << "only the page scrolls";
    QScrollBar* bar = root.scrollArea()->verticalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(root.scrollArea()->viewport()->width(), 340) << "the page keeps its width";
    // The bar's left edge is at least pageInset from the right side, so it does not cover the
    // rows.
    EXPECT_GE(bar->mapTo(&root, QPoint(0, 0)).x(), 340 - PanelRoot::pageInset)
        << "the bar lies in the right inset, not over the rows";
    bar->setValue(bar->maximum());
    EXPECT_EQ(footer->geometry(), QRect(0, 220, 340, 80)) << "the footer does not scroll";

    // A sub-page has no footer: the main page's leaves with it.
    reduce = true;
    nav.go(PanelPage::feel);
    EXPECT_FALSE(footer->isVisible());
    EXPECT_EQ(root.scrollArea()->height(), 300);
}

// A page resized after opening is followed: 300 + 12 is reported without any navigation.
TEST_F(PanelRootView, FollowsAPageWhoseContentChangesHeight) {
    nav.setOpen(true);
    made[PanelPage::main]->setFixedHeight(300);
    settle();
    EXPECT_EQ(reports.back(), 312);
    EXPECT_EQ(nav.contentHeight(), 312);
}

// The sub-page frame's back button carries the "Back" name, the Ctrl+[ shortcut and a heading
// title for assistive tools, and clicking its centre returns to main.
TEST_F(PanelRootView, BackButtonAndCtrlBracketReturnToMain) {
    reduce = true;
    root.show();
    nav.setOpen(true);
    nav.go(PanelPage::about);
    auto* frame = dynamic_cast<SubPage*>(root.pageView(PanelPage::about));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->backButton()->accessibleName(), "Back");
    EXPECT_EQ(frame->titleLabel()->text(), "About Lumaret");
    QAccessibleInterface* title = QAccessible::queryAccessibleInterface(frame->titleLabel());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->role(), QAccessible::Heading);
    EXPECT_EQ(frame->backButton()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
    QTest::mouseClick(frame->backButton(), Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(nav.page(), PanelPage::main);

    // Only the round button takes clicks, not the corners of its square.
    nav.go(PanelPage::general);
    auto* general = dynamic_cast<SubPage*>(root.pageView(PanelPage::general));
    // (1, 1) is a corner of the button's square outside its round shape, so the click is ignored
    // and the page stays on general.
    QTest::mouseClick(general->backButton(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(nav.page(), PanelPage::general);
}

} // namespace
} // namespace lumaret::test

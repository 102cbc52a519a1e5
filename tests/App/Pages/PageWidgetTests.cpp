/*
 * Drives the real panel pages through QTest clicks and keys, renders and accessibility interfaces,
 * each over a Preferences holder that saves to a JSON defaults file in a scratch folder. The tests
 * check that controls write their settings fields once, that pages and the shared navigation model
 * keep hover and page in step, and that texts show whole. Static hooks for trust, access checks,
 * the accessibility prompt, the notices opener and haptics are replaced inside a test and put back
 * before it ends. Appearance tests render in light and dark at pixel ratios 1 and 2.
 */
#include "App/InputAccess.h"
#include "App/UI/Panel/PadPicture.h"
#include "App/UI/Panel/Pages/AboutPage.h"
#include "App/UI/Panel/Pages/FeelPage.h"
#include "App/UI/Panel/Pages/GeneralPage.h"
#include "App/UI/Panel/Pages/MainPage.h"
#include "App/UI/Panel/Pages/PageRules.h"
#include "App/UI/Panel/Pages/PanelRow.h"
#include "App/UI/Panel/Pages/PanelSwitch.h"
#include "App/UI/Panel/PanelActions.h"
#include "App/UI/Panel/PanelView/Footer.h"
#include "App/UI/Panel/PanelView/WrappedText.h"
#include "App/UI/Settings/AreaPage/AreaPage.h"
#include "App/UI/Settings/AreaPage/AreaPageSlider.h"
#include "App/UI/Settings/Components/EdgeChip.h"
#include "App/UI/Settings/Components/ElidedLabel.h"
#include "App/UI/Settings/Components/MiniDeck.h"
#include "App/UI/Settings/Components/SettingRow.h"
#include "App/UI/Settings/Theme/ApplicationPalette.h"
#include "Platform/Appearance/FakeAppearanceSource.h"
#include "Platform/Input/FakeUdevRuleFolders.h"

#include "tests/App/Pages/PageFixture.h"

#include <QAccessible>
#include <QGraphicsOpacityEffect>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace lumaret {
namespace {

using testing::PageFixture;

class MainPageTest : public PageFixture {
protected:
    // An explicit none on the top edge gives the page an unassigned row, whose chip starts dark
    // and whose pop-up reads Off.
    void SetUp() override {
        PageFixture::SetUp();
        LumaretSettings settings;
        settings.layout.edges[Edge::top] = SlideAction::none;
        prefs.setSettings(settings);
        page = std::make_unique<MainPage>(prefs, nav);
        show(page.get());
    }
    std::unique_ptr<MainPage> page;
};

TEST_F(MainPageTest, RowTitlesAreWholeAndThePopUpsTakeTheRest) {
    std::vector<SettingRow*> rows;
    std::vector<PopUpButton*> popUps;
    for (const Edge edge : MainPageRules::edgeOrder) {
        rows.push_back(page->row(edge));
        popUps.push_back(page->popUp(edge));
    }
    for (const Corner corner : MainPageRules::cornerOrder) {
        rows.push_back(page->row(corner));
        popUps.push_back(page->popUp(corner));
    }
    // Each title must show unelided and end before its pop-up, and each pop-up must end 12 pixels
    // in from its row's right side, 136 to 172 wide.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ElidedLabel* title = rows[i]->titleLabel();
        EXPECT_EQ(title->shownText(), title->text()) << title->text().toStdString();
        EXPECT_LE(title->geometry().right(), popUps[i]->geometry().left());
        EXPECT_EQ(popUps[i]->geometry().right(), rows[i]->width() - 1 - 12)
            << "every pop-up ends at the row's inset";
        EXPECT_GE(popUps[i]->width(), 136);
        EXPECT_LE(popUps[i]->width(), 172);
    }
    // The fault: the rows with the longest titles ("Bottom edge", "Bottom
    // right") shrank their pop-ups alone, 6 px right of the others.
    for (PopUpButton* popUp : popUps) {
        // Positions are mapped into page coordinates so rows whose titles differ in length can be
        // compared; all pop-ups share one left edge and one width.
        EXPECT_EQ(popUp->mapTo(page.get(), QPoint()).x(),
                  popUps.front()->mapTo(page.get(), QPoint()).x())
            << popUp->accessibleName().toStdString();
        EXPECT_EQ(popUp->width(), popUps.front()->width());
    }
}

// Every Tab stop of the main page, in order, starting from the window.
std::vector<QWidget*> tabStops(QWidget* window) {
    std::vector<QWidget*> stops;
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    // Tab is pressed at most 40 times; the walk ends when focus returns to the first stop or no
    // widget holds focus, so each stop of the cycle is listed once.
    for (int i = 0; i < 40; ++i) {
        // Before the first press no widget may hold focus, so the key goes to the window.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window,
                        Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr || (!stops.empty() && focus == stops.front()))
            break;
        stops.push_back(focus);
    }
    return stops;
}

TEST_F(MainPageTest, EveryTabStopShowsItsFocusInBothAppearances) {
    AppearanceOverride appearance;
    ApplicationPalette palette(AppearanceSource::shared());
    // The page with its footer, as the panel shows them.
    QWidget window;
    window.setFixedWidth(316);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new MainPage(prefs, nav));
    layout->addWidget(new Footer);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const bool dark : {false, true}) {
        // Events are processed after each appearance change so the new palette reaches the widgets
        // before they are grabbed.
        appearance.set({.dark = dark});
        QApplication::processEvents();
        const std::vector<QWidget*> stops = tabStops(&window);
        // The switch, eight pop-ups, five page rows, and the footer's two rows.
        ASSERT_EQ(stops.size(), 16u) << dark;
        for (QWidget* stop : stops) {
            const std::string name = stop->accessibleName().isEmpty()
                                         ? stop->metaObject()->className()
                                         : stop->accessibleName().toStdString();
            // Each stop is grabbed focused and again after focus moves to the window; the two
            // images must differ for the focus to be visible.
            stop->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            ASSERT_TRUE(stop->hasFocus()) << name;
            const QImage focused = stop->grab().toImage();
            window.setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            const QImage unfocused = stop->grab().toImage();
            EXPECT_NE(focused, unfocused) << name << (dark ? " in dark" : " in light");
        }
    }
    QApplication::setPalette(QApplication::palette());
}

TEST_F(MainPageTest, SpaceAndEnterActOnTheFocusedControlOnly) {
    const std::vector<QWidget*> stops = tabStops(page.get());
    ASSERT_FALSE(stops.empty());
    // Each of the three keys must toggle the master switch while navigation stays on the main
    // page.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        const bool before = prefs.settings().enabled;
        page->masterSwitch()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(page->masterSwitch(), key);
        EXPECT_NE(prefs.settings().enabled, before) << key;
        EXPECT_EQ(nav.page(), PanelPage::main) << key;
    }
    // The first page row: Enter opens its page, and nothing else changes.
    QWidget* appsRow = nullptr;
    // The row is found by accessible name among the Tab stops, so it must be both focusable and
    // named.
    for (QWidget* stop : stops)
        if (stop->accessibleName() == QStringLiteral("App edges"))
            appsRow = stop;
    ASSERT_NE(appsRow, nullptr);
    const bool enabled = prefs.settings().enabled;
    appsRow->setFocus(Qt::TabFocusReason);
    QTest::keyClick(appsRow, Qt::Key_Return);
    EXPECT_EQ(nav.page(), PanelPage::apps);
    EXPECT_EQ(prefs.settings().enabled, enabled);
}

TEST_F(MainPageTest, ChoosingBrightnessForTheTopEdgeStoresItOnceAndLightsItsChip) {
    EXPECT_FALSE(page->chip(Edge::top)->assigned());
    EXPECT_EQ(page->popUp(Edge::top)->title(), "Off");

    // choose opens the menu with a real click and picks the item by title with the accelerator
    // ampersand removed.
    choose(page->popUp(Edge::top), "Brightness");
    EXPECT_EQ(prefs.settings().layout.edges.at(Edge::top), SlideAction::brightness);
    EXPECT_TRUE(page->chip(Edge::top)->assigned());
    EXPECT_EQ(page->popUp(Edge::top)->title(), "Brightness");
    // Both the file's text and the decoded stored record are kept, to show the choice reached
    // disk.
    const std::string saved = settingsFile();
    const auto stored = LumaretSettings::decode(defaults.jsonValue(Preferences::key)->text);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->layout.edges.at(Edge::top), SlideAction::brightness);
    const int appliedOnce = applied;

    // The same choice again: an equal record, neither saved nor applied.
    choose(page->popUp(Edge::top), "Brightness");
    // An equal record is neither written nor applied, so the file text and the apply count stay as
    // they were.
    EXPECT_EQ(settingsFile(), saved);
    EXPECT_EQ(applied, appliedOnce);
}

TEST_F(MainPageTest, TheMasterSwitchPausesAndGreysThePicture) {
    EXPECT_EQ(page->subtitle()->text(), "On");
    click(page->masterSwitch());
    EXPECT_FALSE(prefs.settings().enabled);
    EXPECT_EQ(page->subtitle()->text(), "Paused");
    EXPECT_TRUE(page->picture()->drawing().inputs().paused);
    // The stored JSON is decoded to show the pause was saved, not only held in memory.
    const auto stored = LumaretSettings::decode(defaults.jsonValue(Preferences::key)->text);
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->enabled);
    // The rows stay usable.
    EXPECT_TRUE(page->popUp(Edge::left)->isEnabled());
}

TEST_F(MainPageTest, RowsLightTheirRegionAndTheStripFollowsTheTrust) {
    // Enter right, enter left, then the late leave of right: a leave clears only a matching hover,
    // so left stays hovered in nav, in the rows and in the picture.
    page->hoverRow(PadRegion::edge(Edge::right), true);
    page->hoverRow(PadRegion::edge(Edge::left), true);
    page->hoverRow(PadRegion::edge(Edge::right), false);
    EXPECT_EQ(nav.hover(), PadRegion::edge(Edge::left));
    EXPECT_TRUE(page->row(Edge::left)->fields().hovered);
    EXPECT_FALSE(page->row(Edge::right)->fields().hovered);
    EXPECT_EQ(page->picture()->hover(), PadRegion::edge(Edge::left));
    page->hoverRow(PadRegion::edge(Edge::left), false);
    EXPECT_EQ(nav.hover(), std::nullopt);

    EXPECT_FALSE(page->accessibilityStrip()->isVisible());
    // The strip shows once pollTrust runs with the trust check reporting false.
    trusted = false;
    page->pollTrust();
    EXPECT_TRUE(page->accessibilityStrip()->isVisible());
    int asked = 0;
    // The static prompt hook is replaced to count the click, then set back to a no-op so the
    // capture of a local does not outlive the test.
    PanelActions::askAccessibility = [&] {
        ++asked;
    };
    auto* allow = page->accessibilityStrip()->findChild<QPushButton*>();
    ASSERT_NE(allow, nullptr);
    click(allow);
    EXPECT_EQ(asked, 1);
    PanelActions::askAccessibility = [] {
    };
    EXPECT_FALSE(page->row(Edge::top)->fields().showSeparator);
    EXPECT_FALSE(page->row(Corner::bottomRight)->fields().showSeparator);
}

class GeneralPageTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        // The page starts over the default record, so Restore starts disabled.
        page = std::make_unique<GeneralPage>(prefs);
        show(page.get());
    }
    std::unique_ptr<GeneralPage> page;
};

TEST_F(GeneralPageTest, RestoreAsksFirstAndCancelKeepsTheFile) {
    EXPECT_FALSE(page->restoreButton()->isEnabled());
    // Flipping one switch makes the record differ from the defaults, which enables Restore.
    click(page->magicTrackpadSwitch());
    EXPECT_FALSE(prefs.settings().magicTrackpad);
    EXPECT_TRUE(page->restoreButton()->isEnabled());
    const std::string edited = settingsFile();

    QString asked;
    // whenModal is armed before the click; its timer polls every 10 ms while the click is under
    // way and answers as soon as an active modal widget appears.
    whenModal([&](QWidget* modal) {
        auto* alert = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(alert, nullptr);
        asked = alert->text();
        for (QAbstractButton* button : alert->buttons())
            if (button->text() == "Cancel")
                click(button);
    });
    click(page->restoreButton());
    EXPECT_EQ(asked, "Restore default settings?");
    // Cancel leaves the saved file and the edited value as they were.
    EXPECT_EQ(settingsFile(), edited);
    EXPECT_FALSE(prefs.settings().magicTrackpad);

    whenModal([](QWidget* modal) {
        for (QAbstractButton* button : static_cast<QMessageBox*>(modal)->buttons())
            if (button->text() == "Restore")
                click(button);
    });
    // Restore resets both the held record and the stored JSON to the default record and disables
    // the button again.
    click(page->restoreButton());
    EXPECT_EQ(prefs.settings(), LumaretSettings());
    EXPECT_EQ(LumaretSettings::decode(defaults.jsonValue(Preferences::key)->text),
              LumaretSettings());
    EXPECT_FALSE(page->restoreButton()->isEnabled());
}

TEST_F(GeneralPageTest, TheTrustPollSwapsTheButtonForAllowed) {
    EXPECT_TRUE(page->allowedLabel()->isVisible());
    EXPECT_FALSE(page->allowButton()->isVisible());
    // The word beside the check mark is drawn whole, not squeezed to nothing.
    auto* word = page->allowedLabel()->findChild<ElidedLabel*>();
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->shownText().toStdString(), "Allowed");
    trusted = false;
    page->poll();
    EXPECT_FALSE(page->allowedLabel()->isVisible());
    EXPECT_TRUE(page->allowButton()->isVisible());
}

// The fault: this Allow only opened the help page in a browser (nothing at
// all where none is installed), while the main page's opened the welcome
// window; it also could not tell a missing module from a missing rule.
TEST_F(GeneralPageTest, AllowOpensTheWelcomeWindowAndTheRowSaysWhatIsMissing) {
    // The access check and the rule folders are replaced so a missing module and a missing rule
    // can be set apart; the shared folders are saved to be put back.
    UinputAccess keyboard = UinputAccess::missing;
    Accessibility::setAccessCheck([&] { return keyboard; });
    const auto folders = InputAccess::shared().ruleFolders;
    auto fake = std::make_shared<FakeUdevRuleFolders>();
    InputAccess::shared().ruleFolders = fake;
    page->poll();
    ASSERT_TRUE(page->allowButton()->isVisible());
    // Both causes give two lines, the module first.
    EXPECT_EQ(page->missingText()->text().toStdString(),
              "The uinput module is not loaded.\nThe virtual keyboard's rule is not installed.");
    // Adding the keyboard rule to the fake folders leaves only the module line.
    fake->rules.insert(std::string(InputAccess::keyboardRule));
    page->poll();
    EXPECT_EQ(page->missingText()->text(), "The uinput module is not loaded.");
    InputAccess::shared().ruleFolders = folders;
    // With the device present but not writable, only the rule line shows.
    keyboard = UinputAccess::notWritable;
    page->poll();
    EXPECT_EQ(page->missingText()->text(), "The virtual keyboard's rule is not installed.");

    int asked = 0;
    // The previous hook is saved and restored right after the click, so the counting lambda, which
    // captures a local, does not outlive the test.
    const auto ask = PanelActions::askAccessibility;
    PanelActions::askAccessibility = [&] {
        ++asked;
    };
    click(page->allowButton());
    PanelActions::askAccessibility = ask;
    EXPECT_EQ(asked, 1);

    // Once writable, the missing text hides and the allowed label shows.
    keyboard = UinputAccess::writable;
    page->poll();
    EXPECT_FALSE(page->missingText()->isVisible());
    EXPECT_TRUE(page->allowedLabel()->isVisible());
}

TEST_F(MainPageTest, TheStripTellsAMissingModuleFromAMissingRule) {
    UinputAccess keyboard = UinputAccess::missing;
    Accessibility::setAccessCheck([&] { return keyboard; });
    page->pollTrust();
    EXPECT_TRUE(page->accessibilityStrip()->isVisible());
    // A missing device gives the module text; a device that is present but not writable gives the
    // accessibility text.
    EXPECT_EQ(page->accessibilityStripText()->text().toStdString(), MainPageRules::moduleText);
    keyboard = UinputAccess::notWritable;
    page->pollTrust();
    EXPECT_EQ(page->accessibilityStripText()->text().toStdString(),
              MainPageRules::accessibilityText);
}

// The fault: the header cut "Virtual keyboard missing: load the uinpu…".
TEST_F(MainPageTest, TheHeaderSaysEachStateWholeAndItsTooltipSaysAll) {
    // The shared touchpad status is saved and restored at the end along with the access check,
    // because later tests read both.
    InputAccess& access = InputAccess::shared();
    const TouchpadStatus before = access.touchpads();
    UinputAccess keyboard = UinputAccess::writable;
    Accessibility::setAccessCheck([&] { return keyboard; });
    const struct {
        TouchpadStatus::State touchpads;
        UinputAccess keyboard;
        const char* header;
        const char* toolTip;
    } cases[] = {
        {TouchpadStatus::State::reading, UinputAccess::writable, "On", ""},
        {TouchpadStatus::State::noTouchpad, UinputAccess::writable, "No touchpad found", ""},
        {TouchpadStatus::State::unreadable, UinputAccess::writable,
         "Touchpad not readable: install the rule", ""},
        {TouchpadStatus::State::noLibrary, UinputAccess::writable, "Touchpad library missing", ""},
        {TouchpadStatus::State::reading, UinputAccess::missing, "Virtual keyboard missing",
         "Virtual keyboard missing: load the uinput module"},
        {TouchpadStatus::State::reading, UinputAccess::notWritable, "Virtual keyboard not allowed",
         "Virtual keyboard not allowed: install the rule"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        // touchpadsStarted sets the reported state directly, and pollTrust then recomputes the
        // header.
        access.touchpadsStarted({c.touchpads, {}, {}});
        keyboard = c.keyboard;
        page->pollTrust();
        QApplication::processEvents();
        EXPECT_EQ(page->subtitle()->text().toStdString(), c.header);
        // text equal to shownText means the header was not elided at the page's 316-point width.
        EXPECT_EQ(page->subtitle()->shownText().toStdString(), c.header) << "cut";
        // Only the keyboard states carry a tooltip, giving the remedy after a colon; the others
        // leave it empty.
        EXPECT_EQ(page->subtitle()->toolTip().toStdString(), c.toolTip);
    }
    access.touchpadsStarted(before);
    Accessibility::setAccessCheck(nullptr);
}

// Every text a page shows or gives assistive technology, its pop-ups' items
// and their tooltips included.
QStringList textsOf(QWidget& page) {
    QStringList texts;
    // findChildren reaches every descendant, not only direct children, so nested rows are
    // included.
    for (QWidget* widget : page.findChildren<QWidget*>()) {
        texts << widget->accessibleName() << widget->accessibleDescription() << widget->toolTip();
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        if (auto* wrapped = qobject_cast<WrappedText*>(widget))
            texts << wrapped->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << button->text();
        if (auto* popUp = qobject_cast<PopUpButton*>(widget); popUp && popUp->menu())
            for (QAction* item : popUp->menu()->actions())
                texts << item->text() << item->toolTip();
    }
    return texts;
}

// The desktop's words: a touchpad, and one name for the keyboard's light.
TEST_F(PageFixture, PagesSayTouchpadAndKeyboardLight) {
    MainPage main(prefs, nav);
    FeelPage feel(prefs, DisplaySession::x11);
    GeneralPage general(prefs);
    AboutPage about;
    for (QWidget* page : std::initializer_list<QWidget*>{&main, &feel, &general, &about}) {
        const QStringList texts = textsOf(*page);
        // More than five texts per page shows that each page's texts were actually collected.
        EXPECT_GT(texts.size(), 5) << page->metaObject()->className();
        for (const QString& text : texts) {
            // The match ignores case, so capitalised forms fail too.
            EXPECT_FALSE(text.contains(QStringLiteral("trackpad"), Qt::CaseInsensitive))
                << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("backlight"), Qt::CaseInsensitive))
                << text.toStdString();
        }
    }
    // Two sample texts check the wording in use, not only the absence of the other words.
    EXPECT_TRUE(
        textsOf(about).contains(QStringLiteral("The edges of your touchpad, as controls.")));
    EXPECT_TRUE(textsOf(main).contains(QStringLiteral("Keyboard light up or down.")));
}

// The fault: with nothing to open the notices, the link did nothing, silently.
TEST(AboutPage, ShowsTheVersionLineOpensTheNoticesAndSaysWhereTheyAre) {
    // The default page has a notices link exactly when AboutInfo finds a notices path.
    EXPECT_EQ(AboutPage().noticesLink() != nullptr, AboutInfo::noticesPath().has_value());
    AboutPage page(std::string("/opt/l/share/lumaret/THIRD-PARTY-NOTICES.txt"));
    EXPECT_EQ(page.versionLine()->text(),
              QStringLiteral("Version " LUMARET_VERSION " (") + LUMARET_BUILD_NUMBER + ")");
    ASSERT_NE(page.rightsLine(), nullptr);
    ASSERT_NE(page.noticesLink(), nullptr);
    page.show();
    EXPECT_FALSE(page.noticesWhere()->isVisible());
    // The opener reports whether anything opened; either way the location shows, and only the
    // words before it differ.
    for (const bool opens : {true, false}) {
        QString opened;
        AboutPage::setOpener([&](const QString& file) {
            opened = file;
            return opens;
        });
        page.noticesLink()->click();
        EXPECT_EQ(opened, "/opt/l/share/lumaret/THIRD-PARTY-NOTICES.txt");
        EXPECT_TRUE(page.noticesWhere()->isVisible());
        EXPECT_EQ(page.noticesWhere()->text(),
                  (opens ? QStringLiteral("If nothing opened, the notices are at ")
                         : QStringLiteral("Nothing could open the notices. They are at ")) +
                      opened);
    }
    // The opener captured locals, so it is cleared before they go.
    AboutPage::setOpener(nullptr);
}

class AreaPageTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        LumaretSettings settings;
        settings.layout.edges[Edge::top] = SlideAction::none;
        // The bottom edge gets a span of 12.5% to 87.5% to show the rounding, the top has no
        // action so its slider is off, and the left keeps the whole edge.
        settings.spans[Edge::bottom] = EdgeSpan(0.125, 0.875);
        prefs.setSettings(settings);
        page = std::make_unique<AreaPage>(prefs, nav);
        show(page.get());
    }
    std::unique_ptr<AreaPage> page;
};

TEST_F(AreaPageTest, SpansReadInWordsAndADoubleClickUsesTheWholeEdge) {
    // 12.5 and 87.5 percent read as 13% and 88%: halves round up.
    EXPECT_EQ(page->spanText(Edge::bottom)->text(), "13% to 88%");
    EXPECT_EQ(page->spanText(Edge::left)->text(), "Whole edge");
    EXPECT_EQ(page->spanText(Edge::top)->text(), "Off");
    // Each row shows its span at its right end.
    for (const Edge edge : {Edge::bottom, Edge::left, Edge::top})
        EXPECT_EQ(page->spanText(edge)->shownText().toStdString(),
                  page->spanText(edge)->text().toStdString());
    EXPECT_FALSE(page->slider(Edge::top)->isEnabled());

    RangeSlider* slider = page->slider(Edge::bottom);
    // A double click on an enabled slider drops the edge's span entry, which reads as the whole
    // edge.
    QTest::mouseDClick(slider, Qt::LeftButton, {}, slider->rect().center());
    EXPECT_FALSE(prefs.settings().spans.contains(Edge::bottom));
    EXPECT_EQ(page->spanText(Edge::bottom)->text(), "Whole edge");

    // A drag of the start knob to the middle.
    RangeSlider* left = page->slider(Edge::left);
    const QPoint knob = left->knobRect(true).center().toPoint();
    QTest::mousePress(left, Qt::LeftButton, {}, knob);
    // centre(0.5) gives the slider x for half the edge, so the drag leaves the start within 0.01
    // of 0.5.
    QTest::mouseMove(left, QPoint(int(left->model().centre(0.5)), knob.y()));
    QTest::mouseRelease(left, Qt::LeftButton, {}, QPoint(int(left->model().centre(0.5)), knob.y()));
    ASSERT_TRUE(prefs.settings().spans.contains(Edge::left));
    EXPECT_NEAR(prefs.settings().spans.at(Edge::left).start, 0.5, 0.01);

    // The disabled slider of an edge without an action ignores double clicks.
    RangeSlider* top = page->slider(Edge::top);
    const auto before = prefs.settings();
    // Neither setSpan on the disabled slider nor the double click may change the stored record.
    top->setSpan(EdgeSpan(0.2, 0.6));
    QTest::mouseDClick(top, Qt::LeftButton, {}, top->rect().center());
    EXPECT_EQ(prefs.settings(), before);
}

TEST_F(AreaPageTest, EachKnobIsAnAdjustableAccessibilityElement) {
    RangeSlider* slider = page->slider(Edge::left);
    prefs.setSettings(AreaPageRules::withSpan(prefs.settings(), Edge::left, EdgeSpan(0.2, 0.6)));
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(slider);
    ASSERT_NE(access, nullptr);
    ASSERT_EQ(access->childCount(), 2);
    QAccessibleInterface* start = access->child(0);
    QAccessibleInterface* end = access->child(1);
    EXPECT_EQ(start->text(QAccessible::Name), "Left edge, top end");
    EXPECT_EQ(end->text(QAccessible::Name), "Left edge, bottom end");
    EXPECT_EQ(start->text(QAccessible::Value), "20 percent");
    // The accessible actions step by 0.05 and save at once: the end goes from 0.6 to 0.65 and the
    // start from 0.2 to 0.15.
    end->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_NEAR(prefs.settings().spans.at(Edge::left).end, 0.65, 1e-12);
    start->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_NEAR(prefs.settings().spans.at(Edge::left).start, 0.15, 1e-12);

    // The keyboard: Tab moves to the end knob, the arrows step it.
    slider->setFocus();
    // Focus starts on the start knob; Tab moves to the end knob inside the slider, and Left steps
    // the end back from 0.65 to 0.6.
    QTest::keyClick(slider, Qt::Key_Tab);
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_NEAR(prefs.settings().spans.at(Edge::left).end, 0.6, 1e-12);
}

} // namespace
} // namespace lumaret

namespace lumaret {
namespace {

class FeelPageTest : public testing::PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        // Ticks are recorded and always succeed, so no fallback runs here.
        FeelPageRules::preview().actuate = [this](std::int32_t id, std::optional<std::uint64_t>) {
            ticks.push_back(id);
            return true;
        };
        // The live availability check is kept and restored in TearDown only after the page is
        // destroyed, because the replacement captures this fixture.
        livePads = FeelPage::hapticsAvailable();
        FeelPage::hapticsAvailable() = [this] {
            return canTap;
        };
        page = std::make_unique<FeelPage>(prefs, DisplaySession::x11);
        show(page.get());
    }
    void TearDown() override {
        page.reset();
        FeelPage::hapticsAvailable() = livePads;
        FeelPageRules::resetPreviewForTesting();
        PageFixture::TearDown();
    }
    std::vector<std::int32_t> ticks;
    bool canTap = true;
    std::function<bool()> livePads;
    std::unique_ptr<FeelPage> page;
};

TEST_F(FeelPageTest, ControlsWriteTheirFieldsAndTheSpeedEndsAreExact) {
    QSlider* speed = page->speedSlider();
    speed->setFocus();
    // End and Home must give exactly 2.8 and 0.7, the ends of the speed range.
    QTest::keyClick(speed, Qt::Key_End);
    EXPECT_EQ(prefs.settings().slideSpeed, 2.8);
    QTest::keyClick(speed, Qt::Key_Home);
    EXPECT_EQ(prefs.settings().slideSpeed, 0.7);

    click(page->widthSegment(EdgeWidth::wide));
    EXPECT_EQ(prefs.settings().edgeWidth, EdgeWidth::wide);
    EXPECT_EQ(page->preview()->edgeWidth(), EdgeWidth::wide);
    // The arrows move the choice along the segments.
    page->widthSegment(EdgeWidth::wide)->setFocus(Qt::TabFocusReason);
    // Left on the focused wide segment moves the choice to medium and saves it.
    QTest::keyClick(page->widthSegment(EdgeWidth::wide), Qt::Key_Left);
    EXPECT_EQ(prefs.settings().edgeWidth, EdgeWidth::medium);

    QSlider* strength = page->strengthSlider();
    strength->setFocus();
    // One step right reaches strong, which saves and ticks once.
    QTest::keyClick(strength, Qt::Key_Right);
    EXPECT_EQ(prefs.settings().hapticStrength, HapticStrength::strong);
    EXPECT_EQ(ticks, std::vector<std::int32_t>{6});

    click(page->hapticsSwitch());
    EXPECT_FALSE(prefs.settings().haptics);
    // Turning haptics off disables the strength control but not the hold row; the hint stays
    // hidden while the pad can tap.
    EXPECT_FALSE(page->strengthControl()->isEnabled());
    click(page->holdSwitch());
    EXPECT_FALSE(prefs.settings().holdPointer);
    EXPECT_TRUE(page->holdRow()->isEnabled());
    EXPECT_FALSE(page->hapticsHint()->isVisibleTo(page.get()));
}

TEST_F(FeelPageTest, UnderWaylandTheHoldRowIsOffAndSaysWhy) {
    ASSERT_TRUE(prefs.settings().holdPointer);
    // Both Wayland session kinds disable the hold row, draw its switch off and give the reason as
    // its detail text.
    for (const DisplaySession session : {DisplaySession::wayland, DisplaySession::waylandWithX}) {
        FeelPage wayland(prefs, session);
        show(&wayland);
        EXPECT_FALSE(wayland.holdRow()->isEnabled());
        EXPECT_FALSE(wayland.holdSwitch()->isOn());
        EXPECT_EQ(wayland.holdRow()->detailText()->text(),
                  QString::fromUtf8(FeelPage::waylandHoldReason));
        // The click changes nothing, so the holdPointer value stored for X11 sessions stays true.
        click(wayland.holdSwitch());
        // The choice made for X11 sessions is kept.
        EXPECT_TRUE(prefs.settings().holdPointer);
    }
}

// The fault: haptic rows offered on pads that cannot tap back, the switch
// drawn on.
TEST_F(FeelPageTest, WithoutAPadThatTapsBackTheHapticRowsAreOffWithTheReasonAndKeepTheirValues) {
    // Haptics on and strength strong are stored before the page is rebuilt, so the test can show
    // both values survive.
    LumaretSettings stored = prefs.settings();
    stored.hapticStrength = HapticStrength::strong;
    ASSERT_TRUE(stored.haptics);
    prefs.setSettings(stored);
    canTap = false;
    // The page is rebuilt after canTap changes so it starts from the new availability.
    page = std::make_unique<FeelPage>(prefs, DisplaySession::x11);
    show(page.get());
    PanelSwitch* haptics = page->hapticsSwitch();
    EXPECT_FALSE(haptics->isEnabled());
    EXPECT_FALSE(haptics->isOn());
    EXPECT_FALSE(page->strengthSlider()->isEnabled());
    EXPECT_TRUE(page->holdSwitch()->isEnabled());
    EXPECT_TRUE(page->hapticsHint()->isVisibleTo(page.get()));
    EXPECT_TRUE(page->hapticsHint()->parentWidget() != nullptr);
    // Besides being disabled, the row is dimmed by an opacity effect set to absentOpacity.
    auto* dimmed = qobject_cast<QGraphicsOpacityEffect*>(page->hapticsRow()->graphicsEffect());
    ASSERT_NE(dimmed, nullptr);
    EXPECT_DOUBLE_EQ(dimmed->opacity(), FeelPage::absentOpacity);
    // Drawn off: where the knob of a switch that is on sits, no accent shows.
    const QSizeF size = haptics->size();
    for (const double dpr : {1.0, 2.0}) {
        const QImage image = render(*page, dpr);
        // This is where an on switch's knob would sit, mapped into page points; blue minus red
        // under 40 there means no accent fill is drawn.
        const QPointF onKnob = QPointF(haptics->mapTo(page.get(), QPoint(0, 0))) +
                               PanelSwitch::knobRect(size, true).center();
        const QColor seen = at(image, onKnob);
        EXPECT_LT(seen.blue() - seen.red(), 40) << "at dpr " << dpr;
    }
    click(haptics);
    EXPECT_EQ(prefs.settings(), stored) << "the stored values stay";
}

// WCAG's contrast ratio of two opaque colours.
double contrast(const QColor& a, const QColor& b) {
    // Relative luminance linearises each channel, dividing by 12.92 up to 0.03928 and raising to
    // 2.4 above, then weights red, green and blue.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Lighter plus 0.05 over darker plus 0.05 runs from 1 for equal colours to 21 for black on
    // white.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The fault: in dark the chosen width was barely told from the others.
TEST_F(FeelPageTest, TheChosenEdgeWidthStandsOutInBothAppearances) {
    AppearanceOverride appearance;
    QAbstractButton* chosen = page->widthSegment(prefs.settings().edgeWidth);
    QAbstractButton* other = page->widthSegment(EdgeWidth::wide);
    ASSERT_NE(chosen, other);
    ASSERT_TRUE(chosen->isChecked());
    // A segment's fill beside its centred title, and its title's ink: the
    // pixel of its middle band that differs most from the fill.
    const auto sample = [&](const QImage& image, QAbstractButton* segment) {
        // The fill is read 4 points inside the left side at mid-height, away from the title; the
        // ink is the pixel of greatest contrast against it, 8 points in from the sides and 6 from
        // top and bottom, stepping one device pixel.
        const QPointF origin = segment->mapTo(page.get(), QPoint(0, 0));
        const QRectF area(origin, QSizeF(segment->size()));
        const QColor fill = at(image, QPointF(area.left() + 4, area.center().y()));
        QColor ink = fill;
        // Starting at 1 keeps the ink equal to the fill when no pixel differs from it.
        double farthest = 1;
        const double dpr = image.devicePixelRatio();
        for (double x = area.left() + 8; x < area.right() - 8; x += 1 / dpr) {
            for (double y = area.top() + 6; y < area.bottom() - 6; y += 1 / dpr) {
                const QColor candidate = at(image, QPointF(x, y));
                if (contrast(candidate, fill) > farthest) {
                    farthest = contrast(candidate, fill);
                    ink = candidate;
                }
            }
        }
        return std::pair{fill, ink};
    };
    for (const bool dark : {false, true}) {
        appearance.set({.dark = dark});
        for (const double dpr : {1.0, 2.0}) {
            SCOPED_TRACE(::testing::Message() << (dark ? "dark" : "light") << " at dpr " << dpr);
            const QImage image = render(*page, dpr);
            const auto [chosenFill, chosenInk] = sample(image, chosen);
            const auto [otherFill, otherInk] = sample(image, other);
            // The chosen fill must differ from an unchosen one by 3:1, the chosen title from its
            // fill by 3:1, and an unchosen title from its fill by 4.5:1.
            EXPECT_GE(contrast(chosenFill, otherFill), 3.0);
            EXPECT_GE(contrast(chosenInk, chosenFill), 3.0);
            EXPECT_GE(contrast(otherInk, otherFill), 4.5);
        }
    }
}

} // namespace
} // namespace lumaret

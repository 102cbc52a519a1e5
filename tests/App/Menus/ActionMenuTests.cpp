/*
 * Checks the action menus and the pop-up button built on them, using the real SlideAction type and
 * a probe type defined here. ActionMenu::build turns sections of actions into a QMenu with
 * separators, a checked current item, tool tips and cached symbol images. ActionPopUp::update
 * attaches such a menu to a PopUpButton and rebuilds it only when the current action or the token
 * changes; each replaced menu is freed through deleteLater. PopUpMetrics sizes the button.
 */
#include "tests/App/Components/ComponentFixture.h"

#include "App/UI/Settings/Menus/ActionMenu.h"
#include "App/UI/Settings/Menus/ActionPopUp.h"
#include "App/UI/Settings/Menus/PopUpMetrics.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>

#include <array>
#include <limits>
#include <memory>

namespace lumaret {

// An action type of the tests' own, with a symbol nobody knows.
enum class ProbeAction { first, second, unknown };

// Gives the probe type the traits the menu builder reads. The title with an ampersand checks that
// mnemonics are not applied, and the unknown symbol checks the no-image path.
template <> struct PadActionTraits<ProbeAction> {
    static constexpr std::array<ProbeAction, 3> cases{ProbeAction::first, ProbeAction::second,
                                                      ProbeAction::unknown};
    static const auto& allCases() { return cases; }
    static std::string_view uiTitle(ProbeAction a) {
        return a == ProbeAction::first ? "First" : a == ProbeAction::second ? "Rock & Roll" : "?";
    }
    static std::string_view symbol(ProbeAction a) {
        return a == ProbeAction::unknown ? "no.such.symbol" : "speaker.wave.2";
    }
    static std::string_view detail(ProbeAction) { return "A detail."; }
    // Two sections, so the built menu reads First, Rock & Roll, a separator, then the unknown
    // action at index 3.
    static std::vector<std::vector<ProbeAction>> menuSections() {
        return {{ProbeAction::first, ProbeAction::second}, {ProbeAction::unknown}};
    }
};

namespace test {
namespace {

// The items of a menu as text, separators as "-".
std::vector<QString> outline(const QMenu& menu) {
    std::vector<QString> result;
    for (const QAction* item : menu.actions())
        result.push_back(item->isSeparator() ? QStringLiteral("-") : ActionMenu::shownTitle(item));
    return result;
}

// Lists the titles of the checked items in menu order.
std::vector<QString> checked(const QMenu& menu) {
    std::vector<QString> result;
    for (const QAction* item : menu.actions())
        if (item->isChecked())
            result.push_back(ActionMenu::shownTitle(item));
    return result;
}

// Passes the length explicitly, so the view needs no terminating null.
QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Frees what deleteLater left for the event loop.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Flushes deferred deletes as each test ends, so no replaced menu outlives the test that made it.
class ActionMenuTest : public ComponentTest {
protected:
    ~ActionMenuTest() override { flushDeletes(); }
};

// Without given sections, SlideAction's own sections are used. The unique_ptr takes ownership of
// the built menu. There is one target for each of the five non-separator items, and triggering
// index 3, "Skip tracks", hands tracks to the callback.
TEST_F(ActionMenuTest, SectionsItemsSeparatorsCheckAndTooltips) {
    std::vector<SlideAction> chosen;
    ActionMenu::Built built =
        ActionMenu::build<SlideAction>(SlideAction::brightness, std::nullopt, {},
                                       [&](const SlideAction& a) { chosen.push_back(a); });
    std::unique_ptr<QMenu> menu(built.menu);
    EXPECT_EQ(outline(*menu), (std::vector<QString>{"Volume", "Brightness", "Keyboard light",
                                                    "Skip tracks", "-", "Off"}));
    EXPECT_EQ(checked(*menu), std::vector<QString>{"Brightness"});
    ASSERT_NE(built.current, nullptr);
    EXPECT_EQ(ActionMenu::shownTitle(built.current), "Brightness");
    EXPECT_TRUE(menu->toolTipsVisible());
    for (QAction* item : menu->actions()) {
        if (item->isSeparator())
            continue;
        EXPECT_TRUE(item->isEnabled());
        EXPECT_TRUE(item->shortcut().isEmpty());
        EXPECT_FALSE(item->toolTip().isEmpty());
    }
    EXPECT_EQ(menu->actions()[0]->toolTip(), q(detail(SlideAction::volume)));
    EXPECT_EQ(built.targets.size(), 5u);

    menu->actions()[3]->trigger();
    EXPECT_EQ(chosen, std::vector<SlideAction>{SlideAction::tracks});
}

// Counts the dark pixels in the check column of each row. The counting goes through logical
// coordinates and scales them by the grab's device pixel ratio. Only the current row, Volume, may
// show a mark.
TEST_F(ActionMenuTest, TheCurrentItemShowsACheckMarkBeforeItsImage) {
    ActionMenu::Built built = ActionMenu::build<SlideAction>(SlideAction::volume, std::nullopt, {},
                                                             [](const SlideAction&) {});
    std::unique_ptr<QMenu> menu(built.menu);
    menu->adjustSize();
    const QImage shot = menu->grab().toImage();
    const double ratio = shot.devicePixelRatio();
    auto marks = [&](QAction* item) {
        const QRect row = menu->actionGeometry(item);
        int dark = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x < row.left() + ActionMenuStyle::checkColumn; ++x)
                dark += qGray(shot.pixel(static_cast<int>(x * ratio),
                                         static_cast<int>(y * ratio))) < 100;
        return dark;
    };
    EXPECT_GT(marks(menu->actions()[0]), 4);
    EXPECT_EQ(marks(menu->actions()[1]), 0);
}

// An empty section still produces its separator, so the scrub section and the zoom section are
// parted by two separators in a row.
TEST_F(ActionMenuTest, GivenSectionsReplaceTheTypesOwnAndEmptyOnesKeepTheirSeparator) {
    const std::vector<std::vector<SlideAction>> sections{
        {SlideAction::scrub}, {}, {SlideAction::zoom, SlideAction::none}};
    ActionMenu::Built built =
        ActionMenu::build<SlideAction>(SlideAction::zoom, sections, {}, [](const SlideAction&) {});
    std::unique_ptr<QMenu> menu(built.menu);
    EXPECT_EQ(outline(*menu), (std::vector<QString>{"Scrub video", "-", "-", "Zoom", "Off"}));
    EXPECT_EQ(checked(*menu), std::vector<QString>{"Zoom"});
}

// Scroll appears in none of SlideAction's default sections, so there is no current item and
// nothing is checked.
TEST_F(ActionMenuTest, ACurrentActionInNoSectionChecksNothing) {
    ActionMenu::Built built = ActionMenu::build<SlideAction>(SlideAction::scroll, std::nullopt, {},
                                                             [](const SlideAction&) {});
    std::unique_ptr<QMenu> menu(built.menu);
    EXPECT_EQ(built.current, nullptr);
    EXPECT_TRUE(checked(*menu).empty());
}

// items[3] is the unknown action, because index 2 is the separator.
TEST_F(ActionMenuTest, UnknownSymbolsGiveNoImageAndAreNotCached) {
    ActionMenu::Built built = ActionMenu::build<ProbeAction>(ProbeAction::first, std::nullopt, {},
                                                             [](const ProbeAction&) {});
    std::unique_ptr<QMenu> menu(built.menu);
    const auto items = menu->actions();
    EXPECT_FALSE(items[0]->icon().isNull());
    EXPECT_TRUE(items[3]->icon().isNull());
    // A title is shown as it stands, with no mnemonic.
    EXPECT_EQ(ActionMenu::shownTitle(items[1]), "Rock & Roll");
    // Neither lookup changes the cache count. The unknown symbol is never stored, and the known
    // one was already stored while the menu was built.
    const std::size_t cached = ActionMenu::cachedImageCount();
    EXPECT_FALSE(ActionMenu::itemImage("no.such.symbol"));
    EXPECT_EQ(ActionMenu::cachedImageCount(), cached);
    EXPECT_TRUE(ActionMenu::itemImage("speaker.wave.2"));
    EXPECT_EQ(ActionMenu::cachedImageCount(), cached);
}

// The symbol is centred in the 22 by 18 image and snapped to the nearest half point. For 12 by 12
// that gives ((22 - 12) / 2, (18 - 12) / 2) = (5, 3).
TEST(ActionMenuImage, SymbolsAreCentredOnHalfPoints) {
    EXPECT_EQ(ActionMenu::symbolOrigin({12, 12}), QPointF(5, 3));
    EXPECT_EQ(ActionMenu::symbolOrigin({13, 11}), QPointF(4.5, 3.5));
    // 4.75 and 3.375 go to the nearest half: 5 (a half away from zero) and 3.5.
    EXPECT_EQ(ActionMenu::symbolOrigin({12.5, 11.25}), QPointF(5, 3.5));
    EXPECT_EQ(ActionMenu::imageSize, QSizeF(22, 18));
}

class ActionPopUpTest : public ActionMenuTest {
protected:
    // Builds a pop-up labelled "Right edge" that uses SlideAction's own sections and records every
    // choice in chosen.
    ActionPopUp<SlideAction> popUp(SlideAction current, std::string token = {}) {
        return {QStringLiteral("Right edge"),
                current,
                std::move(token),
                std::nullopt,
                {},
                [this](const SlideAction& a) {
                    chosen.push_back(a);
                }};
    }

    std::unique_ptr<PopUpButton> button{ActionPopUp<SlideAction>::makeView()};
    std::vector<SlideAction> chosen;
};

// update returns true only when it builds a new menu. The same action with the same token keeps
// the menu and its targets. A change of token or of action each build a fresh menu. The QPointers
// go null once the old menus are actually deleted.
TEST_F(ActionPopUpTest, MenuIsKeptWhileActionAndTokenStayAndRebuiltWhenEitherChanges) {
    EXPECT_TRUE(popUp(SlideAction::volume).update(*button));
    QPointer<QMenu> first = button->menu();
    ASSERT_TRUE(first);
    const auto targets = ActionPopUp<SlideAction>::coordinator(*button).targets;
    EXPECT_EQ(button->title(), "Volume");
    EXPECT_EQ(button->accessibleName(), "Right edge");

    EXPECT_FALSE(popUp(SlideAction::volume).update(*button));
    EXPECT_EQ(button->menu(), first.data());
    EXPECT_EQ(ActionPopUp<SlideAction>::coordinator(*button).targets, targets);

    EXPECT_TRUE(popUp(SlideAction::volume, "new list").update(*button));
    EXPECT_NE(button->menu(), first.data());
    QPointer<QMenu> second = button->menu();

    EXPECT_TRUE(popUp(SlideAction::tracks, "new list").update(*button));
    EXPECT_NE(button->menu(), second.data());
    EXPECT_EQ(button->title(), "Skip tracks");
    EXPECT_EQ(checked(*button->menu()), std::vector<QString>{"Skip tracks"});

    // Replaced menus are freed on the next pass of the event loop.
    flushDeletes();
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
}

TEST_F(ActionPopUpTest, AnActionInNoSectionSelectsNoItem) {
    popUp(SlideAction::zoom).update(*button);
    EXPECT_EQ(button->selectedItem(), nullptr);
    EXPECT_EQ(button->title(), "Zoom");
}

// The choose callback applies a new pop-up to the same button while the old menu is still emitting
// its signal. The test emits the menu's triggered signal itself, as the menu would on a click. The
// old menu must outlive that emit and be gone only after the deferred deletes run.
TEST_F(ActionPopUpTest, RebuildFromInsideTheOldMenusOwnSignalIsSafe) {
    popUp(SlideAction::volume).update(*button);
    // The owner writes the choice and re-evaluates at once, as a page does.
    ActionPopUp<SlideAction> live = popUp(SlideAction::volume);
    live.choose = [&](const SlideAction& a) {
        chosen.push_back(a);
        ActionPopUp<SlideAction> next = popUp(a);
        next.choose = live.choose;
        next.update(*button);
    };
    live.token = "live";
    live.update(*button);
    QPointer<QMenu> old = button->menu();
    QAction* brightness = old->actions()[1];
    brightness->trigger();
    emit old->triggered(brightness);
    EXPECT_EQ(chosen, std::vector<SlideAction>{SlideAction::brightness});
    EXPECT_NE(button->menu(), old.data());
    EXPECT_EQ(button->title(), "Brightness");
    flushDeletes();
    EXPECT_FALSE(old);
}

// Choosing Off both selects it on the button and moves the check mark to it.
TEST_F(ActionPopUpTest, PickingAnItemMovesTheSelection) {
    popUp(SlideAction::volume).update(*button);
    QMenu* menu = button->menu();
    QAction* off = menu->actions().back();
    off->trigger();
    emit menu->triggered(off);
    EXPECT_EQ(chosen, std::vector<SlideAction>{SlideAction::none});
    EXPECT_EQ(button->selectedItem(), off);
    EXPECT_EQ(checked(*menu), std::vector<QString>{"Off"});
}

// Off is the last item, below the others. When the menu opens, that item's row lies at the
// button's top edge, within a pixel.
TEST_F(ActionPopUpTest, TheMenuOpensWithTheSelectedItemOverTheButton) {
    popUp(SlideAction::none).update(*button);
    QWidget window;
    window.setGeometry(100, 300, 340, 200);
    button->setParent(&window);
    button->setGeometry(140, 100, 172, button->sizeHint().height());
    window.show();
    button->showPopup();
    QMenu* menu = button->menu();
    ASSERT_TRUE(menu->isVisible());
    ASSERT_EQ(button->selectedItem(), menu->actions().back()) << "Off, below the others";
    const QPoint item = menu->mapToGlobal(menu->actionGeometry(button->selectedItem()).topLeft());
    EXPECT_NEAR(item.y(), button->mapToGlobal(QPoint(0, 0)).y(), 1);
    menu->hide();
    button->setParent(nullptr);
}

// Screen readers see a menu button whose name is the label and whose value is the current title.
TEST_F(ActionPopUpTest, AccessibleAsAMenuButtonNamedByItsLabel) {
    popUp(SlideAction::volume).update(*button);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button.get());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::ButtonMenu);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Right edge");
    EXPECT_EQ(accessible->text(QAccessible::Value), "Volume");
}

// No width, zero, infinity and negative widths all give no size. A finite positive width is used
// as given, and the height comes from the first button's size hint, whatever height is proposed. A
// button with a larger font still gets that same height.
TEST_F(ActionPopUpTest, OnlyAFiniteWidthAboveZeroIsAnswered) {
    const double infinity = std::numeric_limits<double>::infinity();
    for (const std::optional<double> width : {std::optional<double>(), std::optional(0.0),
                                              std::optional(infinity), std::optional(-5.0)})
        EXPECT_FALSE(PopUpMetrics::size({width, std::nullopt}, *button));
    const auto fitted = PopUpMetrics::size({172.0, 100.0}, *button);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->width(), 172);
    EXPECT_EQ(fitted->height(), button->sizeHint().height());
    // Every button of one control size shares the first one's height.
    PopUpButton other;
    QFont large = other.font();
    large.setPixelSize(30);
    other.setFont(large);
    ASSERT_GT(other.sizeHint().height(), fitted->height());
    EXPECT_EQ(PopUpMetrics::size({148.0, std::nullopt}, other)->height(), fitted->height());
}

} // namespace
} // namespace test
} // namespace lumaret

#pragma once

#include "App/UI/Settings/Menus/ActionMenuStyle.h"
#include "App/UI/Settings/Theme/ActionPresentation.h"
#include "App/UI/Settings/Menus/MenuTarget.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumaret {

// Builds the menu of an action pop-up from an action type's presentation:
// its sections with separators between them, one checkable item per action
// with its title, a template image of its symbol and its detail as tooltip,
// and the current action checked. Main thread only.
struct ActionMenu {
    ActionMenu() = delete;

    // Called for every item after it is made, with the item's action; may
    // change the item (its title, a submenu) and returns the targets it made.
    // The item's parent is the menu it goes into.
    template <class A> using Decorate = std::function<MenuTargets(const A&, QAction*)>;
    template <class A> using Choose = std::function<void(const A&)>;

    struct Built {
        QMenu* menu = nullptr;      // the caller owns it
        QAction* current = nullptr; // the item of the current action, if any
        MenuTargets targets;        // keep them as long as the menu
    };

    // The item images: 22 x 18 pt, the symbol at 12 pt centred on half points.
    static constexpr QSizeF imageSize{22, 18};
    static constexpr double symbolPointSize = 12;

    // The template image of a symbol, cached by name; nothing (and nothing
    // cached) for a symbol the symbol painter does not know.
    static std::optional<QIcon> itemImage(std::string_view symbol);
    // Where a symbol of `size` sits in the item image: centred, each
    // coordinate taken to the nearest half point.
    static QPointF symbolOrigin(const QSizeF& size);
    // How many images are cached (for tests).
    static std::size_t cachedImageCount();

    // A title as a menu item shows it, with no mnemonic ("&" shown as is).
    static QString itemTitle(std::string_view title);
    static QString itemTitle(const QString& title);
    // The text of an item as the user reads it.
    static QString shownTitle(const QAction* item);

    template <PadAction A>
    static Built build(const A& current, const std::optional<std::vector<std::vector<A>>>& sections,
                       const Decorate<A>& decorate, const Choose<A>& choose,
                       QWidget* parent = nullptr) {
        Built built;
        built.menu = new QMenu(parent);
        // Items stay enabled as made; the details are tooltips, which a menu
        // hides unless told.
        built.menu->setToolTipsVisible(true);
        built.menu->setSeparatorsCollapsible(false);
        built.menu->setStyle(ActionMenuStyle::shared());
        const std::vector<std::vector<A>> all = sections ? *sections : menuSections<A>();
        bool first = true;
        for (const std::vector<A>& section : all) {
            if (!first)
                built.menu->addSeparator();
            first = false;
            for (const A& action : section) {
                const MenuTarget::Pointer target = MenuTarget::make([choose, action] {
                    if (choose)
                        choose(action);
                });
                built.targets.push_back(target);
                auto* item = new QAction(itemTitle(uiTitle(action)), built.menu);
                item->setCheckable(true);
                target->attach(item);
                if (const auto image = itemImage(symbol(action)))
                    item->setIcon(*image);
                item->setToolTip(QString::fromUtf8(detail(action).data(),
                                                   static_cast<qsizetype>(detail(action).size())));
                const bool isCurrent = action == current;
                item->setChecked(isCurrent);
                if (isCurrent)
                    built.current = item;
                if (decorate) {
                    MenuTargets more = decorate(action, item);
                    built.targets.insert(built.targets.end(), more.begin(), more.end());
                }
                built.menu->addAction(item);
            }
        }
        return built;
    }
};

} // namespace lumaret

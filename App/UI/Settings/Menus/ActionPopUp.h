#pragma once

#include "App/UI/Settings/Menus/ActionMenu.h"
#include "App/UI/Settings/Menus/PopUpButton.h"
#include "App/UI/Settings/Menus/PopUpMetrics.h"

#include <QMenu>
#include <QString>

#include <any>
#include <optional>
#include <string>
#include <vector>

namespace lumaret {

// One action pop-up as the panel's pages describe it: the accessibility label,
// the current action, a rebuild token of the caller's making, optional
// sections in place of the type's own, an optional decoration of the items
// and what to do when an action is picked. update() brings a PopUpButton up
// to date and rebuilds its menu only when the shown action or the token
// changed or the button has no items, so the frequent re-evaluations of a
// page leave menus, items and targets alone. Main thread only.
template <PadAction A> struct ActionPopUp {
    QString label;
    A current{};
    std::string token;
    std::optional<std::vector<std::vector<A>>> sections;
    ActionMenu::Decorate<A> decorate;
    ActionMenu::Choose<A> choose;

    // What the button keeps between updates: the targets of its menu, the
    // action that was current and the token of the last build.
    struct Coordinator {
        MenuTargets targets;
        std::optional<A> shown;
        std::string token;
    };

    // A new button, regular size, ready for update().
    static PopUpButton* makeView(QWidget* parent = nullptr) {
        auto* button = new PopUpButton(parent);
        button->setControlSize(ControlSize::regular);
        return button;
    }

    static Coordinator& coordinator(PopUpButton& button) {
        std::any& state = button.coordinator();
        if (auto* existing = std::any_cast<Coordinator>(&state))
            return *existing;
        return state.emplace<Coordinator>();
    }

    // Returns true when the menu was rebuilt.
    bool update(PopUpButton& button) const {
        button.setAccessibleName(label);
        Coordinator& state = coordinator(button);
        if (state.shown && *state.shown == current && state.token == token &&
            button.itemCount() > 0)
            return false;
        ActionMenu::Built built =
            ActionMenu::build<A>(current, sections, decorate, choose, &button);
        // The previous targets are released here; they are freed on the next
        // pass of the event loop, so one still running is safe.
        state.targets = std::move(built.targets);
        state.shown = current;
        state.token = token;
        button.setPlaceholder(ActionMenu::itemTitle(uiTitle(current)).replace("&&", "&"));
        button.setMenu(built.menu);
        if (built.current != nullptr)
            button.selectItem(built.current);
        return true;
    }

    std::optional<QSize> sizeThatFits(const PopUpMetrics::Proposal& proposal,
                                      const PopUpButton& button) const {
        return PopUpMetrics::size(proposal, button);
    }
};

} // namespace lumaret

#include "App/UI/Settings/Menus/MenuTarget.h"

#include <QAction>
#include <QPointer>

namespace lumaret {

MenuTarget::Pointer MenuTarget::make(std::function<void()> run) {
    return Pointer(new MenuTarget(std::move(run)),
                   [](MenuTarget* target) { target->deleteLater(); });
}

void MenuTarget::attach(QAction* item) {
    // The target is the connection's context: once it is gone, the item
    // fires nothing.
    connect(item, &QAction::triggered, this,
            [this, item = QPointer<QAction>(item)] { fire(item); });
}

void MenuTarget::fire(QAction*) {
    // A copy: the closure may rebuild the menu and release this target.
    const std::function<void()> run = run_;
    if (run)
        run();
}

} // namespace lumaret

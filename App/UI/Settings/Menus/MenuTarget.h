#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class QAction;

namespace lumaret {

// The receiver of one menu item: it runs a closure when the item fires. An
// item holds its target only weakly (the connection ends with the target), so
// whoever owns the menu keeps the targets made for it. Targets are freed with
// deleteLater: a menu is often rebuilt from inside its own item's signal,
// while that item's target is still running. Main thread only.
class MenuTarget final : public QObject {
    Q_OBJECT
public:
    using Pointer = std::shared_ptr<MenuTarget>;

    // The only way to make one: owned through the pointer, freed on the next
    // pass of the event loop after the last owner lets go.
    static Pointer make(std::function<void()> run);

    // Makes `item` fire this target when it is triggered.
    void attach(QAction* item);

public slots:
    // The item's action: runs the closure.
    void fire(QAction* item);

private:
    explicit MenuTarget(std::function<void()> run) : run_(std::move(run)) {}

    std::function<void()> run_;
};

using MenuTargets = std::vector<MenuTarget::Pointer>;

} // namespace lumaret

#include "App/UI/Panel/PanelController.h"

namespace lumaret {

PanelController& PanelController::shared() {
    static PanelController* const controller = new PanelController();
    return *controller;
}

void PanelController::show(std::optional<PanelPage> page) {
    if (page)
        page_ = *page;
    else if (!open_)
        page_ = PanelPage::main;
    open_ = true;
    ++shows_;
}

void PanelController::close(bool) {
    open_ = false;
}

} // namespace lumaret

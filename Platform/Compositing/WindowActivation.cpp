/*
 * Holds the process's WindowActivation: the one given to install, else a ToolkitWindowActivation
 * made by shared() on first use.
 */
#include "Platform/Compositing/WindowActivation.h"

#include "Platform/Compositing/ToolkitWindowActivation.h"

namespace lumaret {

namespace {

std::shared_ptr<WindowActivation>& installed() {
    // Never deleted, so it is not destroyed at exit.
    static auto* activation = new std::shared_ptr<WindowActivation>();
    return *activation;
}

} // namespace

WindowActivation& WindowActivation::shared() {
    auto& activation = installed();
    // After install(nullptr), this makes a fresh toolkit one.
    if (!activation)
        activation = std::make_shared<ToolkitWindowActivation>();
    return *activation;
}

void WindowActivation::install(std::shared_ptr<WindowActivation> activation) {
    installed() = std::move(activation);
}

} // namespace lumaret

/*
 * Keeps the last input-access state and re-reads it through readState each time the InputAccess
 * subscription fires. It emits stateChanged on each real change, and logs only when `allowed`
 * flips.
 */
#include "App/UI/OnboardingModel.h"

#include "App/InputAccess.h"
#include "Kit/Log.h"

namespace lumaret {

OnboardingModel::OnboardingModel(QObject* parent)
    : QObject(parent), readState([] { return InputAccess::shared().state(); }) {}

OnboardingModel::~OnboardingModel() = default;

void OnboardingModel::setState(const InputAccessState& state) {
    // An equal state emits nothing, so repeated notifications cause no resync.
    if (state == state_)
        return;
    const bool wasAllowed = allowed();
    state_ = state;
    if (allowed() != wasAllowed)
        Log::app().info("welcome window: input access %{public}s",
                        allowed() ? "allowed" : "not allowed");
    emit stateChanged();
}

void OnboardingModel::startWatching() {
    if (watch_.isActive())
        return;
    // The callback captures `this`; stopWatching cancels it.
    watch_ = InputAccess::shared().subscribe([this] { permissionChanged(); });
}

void OnboardingModel::stopWatching() {
    watch_.cancel();
}

void OnboardingModel::permissionChanged() {
    if (readState)
        setState(readState());
}

} // namespace lumaret

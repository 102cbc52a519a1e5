#include "App/UI/OnboardingModel.h"

#include "App/InputAccess.h"
#include "Kit/Log.h"

namespace lumaret {

OnboardingModel::OnboardingModel(QObject* parent)
    : QObject(parent), isTrusted([] { return InputAccess::shared().ready(); }) {}

OnboardingModel::~OnboardingModel() = default;

void OnboardingModel::setAllowed(bool allowed) {
    if (allowed == allowed_)
        return;
    allowed_ = allowed;
    Log::app().info("welcome window: input access %{public}s", allowed ? "allowed" : "not allowed");
    emit allowedChanged();
}

void OnboardingModel::startWatching() {
    if (watch_.isActive())
        return;
    watch_ = InputAccess::shared().subscribe([this] { permissionChanged(); });
}

void OnboardingModel::stopWatching() {
    watch_.cancel();
}

void OnboardingModel::permissionChanged() {
    setAllowed(isTrusted ? isTrusted() : false);
}

} // namespace lumaret

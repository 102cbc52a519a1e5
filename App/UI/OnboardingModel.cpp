#include "App/UI/OnboardingModel.h"

#include "App/Accessibility.h"
#include "Kit/Log.h"
#include "Platform/Dispatch/DispatchQueue.h"

namespace lumaret {

OnboardingModel::OnboardingModel(QObject* parent)
    : QObject(parent), isTrusted([] { return Accessibility::isTrusted(); }),
      self_(std::make_shared<OnboardingModel*>(this)) {}

OnboardingModel::~OnboardingModel() {
    *self_ = nullptr;
}

void OnboardingModel::setAllowed(bool allowed) {
    if (allowed == allowed_)
        return;
    allowed_ = allowed;
    Log::app().info("onboarding: Accessibility %{public}s", allowed ? "allowed" : "not allowed");
    emit allowedChanged();
}

void OnboardingModel::startWatching() {
    watching_ = true;
    const std::uint64_t generation = ++generation_;
    DispatchQueue::main().asyncAfter(pollInterval,
                                     [weak = std::weak_ptr<OnboardingModel*>(self_), generation] {
                                         const auto self = weak.lock();
                                         if (self && *self)
                                             (*self)->tick(generation);
                                     });
}

void OnboardingModel::stopWatching() {
    watching_ = false;
    ++generation_;
}

void OnboardingModel::tick(std::uint64_t generation) {
    if (generation != generation_)
        return;
    DispatchQueue::main().asyncAfter(pollInterval,
                                     [weak = std::weak_ptr<OnboardingModel*>(self_), generation] {
                                         const auto self = weak.lock();
                                         if (self && *self)
                                             (*self)->tick(generation);
                                     });
    setAllowed(isTrusted ? isTrusted() : false);
}

} // namespace lumaret

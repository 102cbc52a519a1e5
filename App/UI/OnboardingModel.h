#pragma once

#include "Kit/Published.h"

#include <QObject>

#include <functional>

namespace lumaret {

// The state of the onboarding window: whether the input permission is there
// (touchpads readable, the virtual keyboard writable). While the window is
// open it follows the input permission's watch, so it turns ready as soon as
// the rules are applied; nothing is polled. Main thread only.
class OnboardingModel final : public QObject {
    Q_OBJECT
public:
    explicit OnboardingModel(QObject* parent = nullptr);
    ~OnboardingModel() override;

    bool allowed() const { return allowed_; }
    void setAllowed(bool allowed);
    // Closes the window; the controller sets it.
    std::function<void()> close = [] {
    };
    // Asked at every change of the permission; both halves of the input
    // permission by default.
    std::function<bool()> isTrusted;

    // Follows the permission, or keeps following it: never twice at once.
    void startWatching();
    void stopWatching();
    bool isWatching() const { return watch_.isActive(); }
    // The permission changed (the watch calls it; so may tests).
    void permissionChanged();

signals:
    void allowedChanged();

private:
    bool allowed_ = false;
    Subscription watch_;
};

} // namespace lumaret

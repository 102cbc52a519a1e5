#pragma once

#include "App/InputAccessState.h"
#include "Kit/Published.h"

#include <QObject>

#include <functional>

namespace lumaret {

// The state of the onboarding window: what of the input permission is still
// missing (the uinput module, the virtual keyboard's rule, the touchpad's
// rule), and so whether it is there. While the window is open it follows the
// input permission's watch, so it turns ready as soon as the last step is
// taken; nothing is polled. Main thread only.
class OnboardingModel final : public QObject {
    Q_OBJECT
public:
    explicit OnboardingModel(QObject* parent = nullptr);
    ~OnboardingModel() override;

    bool allowed() const { return state_.ready(); }
    const InputAccessState& state() const { return state_; }
    void setState(const InputAccessState& state);
    // Closes the window; the controller sets it.
    std::function<void()> close = [] {
    };
    // Asked at every change of the permission; both halves of the input
    // permission as last looked by default.
    std::function<InputAccessState()> readState;

    // Follows the permission, or keeps following it: never twice at once.
    void startWatching();
    void stopWatching();
    bool isWatching() const { return watch_.isActive(); }
    // The permission changed (the watch calls it; so may tests).
    void permissionChanged();

signals:
    // What is missing changed (allowed or not, or another step).
    void stateChanged();

private:
    // Nothing known yet: missing both halves, as at a first launch.
    InputAccessState state_{UinputAccess::notWritable, true};
    Subscription watch_;
};

} // namespace lumaret

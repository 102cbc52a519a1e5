#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

namespace lumaret {

// The state of the onboarding window: whether the process may post events,
// checked every second on the main queue while the window is open. Main
// thread only.
class OnboardingModel final : public QObject {
    Q_OBJECT
public:
    static constexpr double pollInterval = 1.0;

    explicit OnboardingModel(QObject* parent = nullptr);
    ~OnboardingModel() override;

    bool allowed() const { return allowed_; }
    void setAllowed(bool allowed);
    // Closes the window; the controller sets it.
    std::function<void()> close = [] {
    };
    // Asked at every poll; the application's trust check by default.
    std::function<bool()> isTrusted;

    // Starts the poll, or starts it again: never two at once.
    void startWatching();
    void stopWatching();
    bool isWatching() const { return watching_; }

signals:
    void allowedChanged();

private:
    void tick(std::uint64_t generation);

    bool allowed_ = false;
    bool watching_ = false;
    std::uint64_t generation_ = 0;
    std::shared_ptr<OnboardingModel*> self_;
};

} // namespace lumaret

#pragma once

#include <QPointer>
#include <QWidget>

namespace lumaret {

// The welcome window that leads a new user to the permission to post events.
// A plain window for now: its page comes with the panel.
class OnboardingWindowController final {
public:
    explicit OnboardingWindowController(bool previewAsking);
    ~OnboardingWindowController();
    OnboardingWindowController(const OnboardingWindowController&) = delete;
    OnboardingWindowController& operator=(const OnboardingWindowController&) = delete;

    void show();

    QWidget* window() const { return window_.data(); }
    int showCount() const { return shows_; }

private:
    bool previewAsking_;
    QPointer<QWidget> window_;
    int shows_ = 0;
};

} // namespace lumaret

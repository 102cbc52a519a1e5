#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QScreen;

namespace lumaret {

class OnboardingModel;
class OnboardingView;

// The welcome window that leads a new user to the input permission: a titled
// window, 480 px wide, that follows the permission's watch while it is open
// and turns ready as soon as both halves are there. The
// application makes one on first need and keeps it. Main thread only.
class OnboardingWindowController final : public QObject {
    Q_OBJECT
public:
    // `previewAsking` is false at every call and changes nothing.
    explicit OnboardingWindowController(bool previewAsking);
    ~OnboardingWindowController() override;
    OnboardingWindowController(const OnboardingWindowController&) = delete;
    OnboardingWindowController& operator=(const OnboardingWindowController&) = delete;

    // Refreshes the state, follows the permission and brings the window to the
    // front, centred when it was not on screen. The window is as tall as its
    // content up to what the screen's available area leaves with the window
    // manager's frame, and lies wholly inside that area.
    void show();
    // A later launch asked for Lumaret while the window is open: it comes
    // forward with the launch's xdg-activation token (empty without one) or
    // X server time, as the panel does. False, and nothing done, when the
    // window is not open.
    bool bringForward(const std::string& activationToken, std::optional<std::uint32_t> userTime);
    bool isOpen() const { return window_ && window_->isVisible(); }

    // Called when the window has been asked to close ("Later", "Done", its
    // close button).
    std::function<void()> onClosed;
    // The part of a screen that windows may take: its available geometry
    // unless replaced (tests).
    std::function<QRect(const QScreen&)> availableArea;

    QWidget* window() const { return window_.data(); }
    OnboardingModel& model() const { return *model_; }
    OnboardingView* view() const { return view_; }
    int showCount() const { return shows_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sizes the window to its content and the room left by the window
    // manager's frame; `placing` (as it maps, or when the frame changes)
    // centres it unless the user has moved it, else it is only kept inside.
    void fitWindow(bool placing);
    void windowWillClose();
    QScreen* screen() const;

    std::unique_ptr<OnboardingModel> model_;
    QPointer<QWidget> window_;
    OnboardingView* view_ = nullptr;
    int shows_ = 0;
};

} // namespace lumaret

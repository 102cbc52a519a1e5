#pragma once

#include <QPointer>
#include <QWidget>

class QPushButton;

namespace lumaret {

class OnboardingModel;
class WrappedText;

// The content of the onboarding window, 480 px wide: the icon, the headline,
// what the permission is for, a privacy note and the buttons. It follows the
// model: while waiting "Later" and "Open Accessibility Settings"; once allowed
// "Lumaret is ready" with the "Allowed" mark and "Done". Return presses the
// default button, Esc "Later". Main thread only.
class OnboardingView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 480;
    // Room between a button's text and each side of its border.
    static constexpr int buttonPadding = 14;

    explicit OnboardingView(OnboardingModel& model, QWidget* parent = nullptr);

    WrappedText* headline() const { return headline_; }
    WrappedText* subtitle() const { return subtitle_; }
    WrappedText* hint() const { return hint_; }
    QWidget* allowedMark() const { return allowedMark_; }
    QPushButton* laterButton() const { return later_; }
    QPushButton* openButton() const { return open_; }
    QPushButton* doneButton() const { return done_; }
    // The height the content needs at its width.
    int fittingHeight() const;

    // Return and Esc, as the window's own keys.
    void pressDefault();
    void pressCancel();

signals:
    void contentChanged();

private:
    void sync();

    OnboardingModel& model_;
    WrappedText* headline_ = nullptr;
    WrappedText* subtitle_ = nullptr;
    WrappedText* hint_ = nullptr;
    QWidget* hintSpace_ = nullptr;
    QWidget* allowedMark_ = nullptr;
    QPushButton* later_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* done_ = nullptr;
};

} // namespace lumaret

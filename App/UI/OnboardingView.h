#pragma once

#include "App/Accessibility.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QPushButton;
class QScrollArea;

namespace lumaret {

class CommandsBox;
class OnboardingModel;
class WrappedText;

// The content of the onboarding window, 480 px wide: the icon, the headline
// (counting what is missing), what the input permission is for, a privacy
// note, the steps still to take (the uinput module, the udev rules) with their
// commands (and a button that copies them), and the buttons. All above the
// buttons scrolls when the window is shorter than it; the buttons always
// show. It follows the model: while waiting "Later" and "Open help"; once
// allowed "Lumaret is ready" (or, with no touchpad found, that input access
// is) with the "Allowed" mark and "Done". Return
// and Space press the focused button, Return the default one when no button
// has the focus, Esc "Later"; each Tab stop shows our focus ring. Main thread
// only.
class OnboardingView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 480;
    // Room left and right of the content.
    static constexpr int sideMargin = 32;
    // Room between a button's text and each side of its border.
    static constexpr int buttonPadding = 14;

    explicit OnboardingView(OnboardingModel& model, QWidget* parent = nullptr);

    WrappedText* headline() const { return headline_; }
    WrappedText* subtitle() const { return subtitle_; }
    WrappedText* hint() const { return hint_; }
    WrappedText* privacyNote() const { return privacy_; }
    QWidget* allowedMark() const { return allowedMark_; }
    QPushButton* laterButton() const { return later_; }
    QPushButton* openButton() const { return open_; }
    QPushButton* doneButton() const { return done_; }
    QPushButton* copyButton() const { return copy_; }
    CommandsBox* commands() const { return commands_; }
    // What scrolls: everything above the buttons.
    QScrollArea* scrollArea() const { return scroll_; }
    // The line that says where the help page is, for when nothing opened it
    // (hidden until "Open help" is pressed).
    WrappedText* helpFailed() const { return helpFailed_; }
    // Opens the help page through the desktop; true when something took it.
    std::function<bool()> openHelpPage = [] {
        return Accessibility::openSettings();
    };
    // The height the content needs at its width, unscrolled.
    int fittingHeight() const;
    // Whether the part above the buttons scrolls (its bar shows) or shows
    // whole. Set by the window, which knows whether it had the room: a bar
    // left to itself would come and go as the text rewraps around it.
    void setScrolling(bool scrolling);

    // The window is shown again: a button that said "Copied" offers to copy
    // anew, the line about the last "Open help" goes, and it starts at the top.
    void showAgain();
    // Return and Esc, as the window's own keys. Return presses the button
    // with the keyboard focus, the default button when none has it.
    void pressDefault();
    void pressCancel();

signals:
    void contentChanged();

private:
    void sync();
    void openHelp();

    OnboardingModel& model_;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QWidget* buttonBar_ = nullptr;
    WrappedText* headline_ = nullptr;
    WrappedText* subtitle_ = nullptr;
    WrappedText* hint_ = nullptr;
    WrappedText* privacy_ = nullptr;
    QWidget* hintSpace_ = nullptr;
    QWidget* allowedMark_ = nullptr;
    QPushButton* later_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* done_ = nullptr;
    QPushButton* copy_ = nullptr;
    CommandsBox* commands_ = nullptr;
    WrappedText* helpFailed_ = nullptr;
    QString commandsText_;
};

} // namespace lumaret

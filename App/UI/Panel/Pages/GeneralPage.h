#pragma once

#include "App/InputAccessState.h"
#include "App/LoginItem.h"
#include "Kit/Published.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace lumaret {

class PanelSwitch;
class Preferences;
class WrappedText;

// The settings of the application as a whole: opening at login, input
// access (its Allow opens the welcome window with the steps still to take),
// external touchpads, and restoring every setting to
// its default after a confirmation. The login item and the trust live outside
// the settings record, so the page reads them again every two seconds while
// it exists. Main thread only.
class GeneralPage final : public QWidget {
    Q_OBJECT
public:
    explicit GeneralPage(Preferences& prefs, QWidget* parent = nullptr);
    ~GeneralPage() override;

    // One tick of the page's poll.
    void poll();

    PanelSwitch* loginSwitch() const { return loginSwitch_; }
    QWidget* approvalLine() const { return approval_; }
    QPushButton* allowButton() const { return allow_; }
    QWidget* allowedLabel() const { return allowed_; }
    // What is missing, one sentence a line; hidden once allowed.
    WrappedText* missingText() const { return missing_; }
    PanelSwitch* magicTrackpadSwitch() const { return magic_; }
    QPushButton* restoreButton() const { return restore_; }

private:
    void restore();
    void sync();
    // Both halves of input access, read afresh.
    static InputAccessState readAccess();

    Preferences& prefs_;
    LoginItem login_;
    InputAccessState access_;
    PanelSwitch* loginSwitch_ = nullptr;
    WrappedText* loginDetail_ = nullptr;
    QWidget* approval_ = nullptr;
    QPushButton* allow_ = nullptr;
    QWidget* allowed_ = nullptr;
    WrappedText* missing_ = nullptr;
    PanelSwitch* magic_ = nullptr;
    QPushButton* restore_ = nullptr;
    Subscription settingsSubscription_;
};

} // namespace lumaret

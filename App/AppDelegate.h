#pragma once

#include "Kit/Gesture/PermissionTracker.h"
#include "Kit/Log.h"
#include "Kit/Published.h"

#include <QObject>
#include <QSystemTrayIcon>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace lumaret {

class OnboardingWindowController;
struct ReopenRequest;
class StatusItemBus;
class StatusItemInk;
class StatusMenu;
class StatusNotifierHost;
class TrayPaintWatch;

// Wires the system together at launch, owns the tray icon and its click,
// keeps watch over the input permission, restarts the trackpads after
// wake and device changes, and stops them at quit. Main thread only.
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* onboardingShownKey = "onboardingShown";
    // Seconds after launch at which the panel's window is made, unseen.
    static constexpr double prepareDelay = 1.0;
    // Seconds the launch gives the tray host of the session bus to answer
    // (its loop free) before it goes on as without a tray.
    static constexpr double trayAnswerWait = 2.0;
    // Seconds the welcome window, brought forward by a later launch, waits
    // for the panel shown before it to be on screen; it comes all the same
    // then (a window manager maps a window well within it).
    static constexpr double panelOnScreenWait = 2.0;

    // What the delegate asks of the event tap and the pointer hold.
    struct EventTapHooks {
        std::function<bool()> install;
        std::function<void()> uninstall;
        std::function<void()> endHold;
        // The event tap and pointer hold of the running system.
        static EventTapHooks live();
    };

    explicit AppDelegate(EventTapHooks hooks = EventTapHooks::live(), QObject* parent = nullptr);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    // A second launch asked for the panel, handing over its launcher's tokens.
    bool applicationShouldHandleReopen(const ReopenRequest& request);
    void statusItemClicked();
    void showSettings();
    void askAccessibility();
    static void restartTrackpads();

    QSystemTrayIcon* statusItem() const { return statusItem_.get(); }
    // The tray icon's tooltip: the name and the state (On, Paused, or why no
    // touchpad is read and why no key can be pressed).
    static QString toolTip(bool enabled);
    bool iconDimmed() const { return dimmed_; }
    OnboardingWindowController* onboarding() const { return onboarding_.get(); }
    // The edge controller's hook: the event tap follows the permission, and a
    // loss it found reaches the input permission's own state.
    void accessibilityChanged(PermissionTracker::Change change);

private slots:
    void trayChanged();

private:
    // The tray host of the session bus answered whether a host shows items
    // (once; later answers change nothing): the tray icon is made.
    void trayHostAnswered(bool hostRegistered);
    // `qtOnBus`: Qt shows the icon on the tray host of the session bus.
    void makeStatusItem(bool qtOnBus);
    // The launch after the tray icon: once the tray host answered or the
    // wait for it is over.
    void launchAfterTray();
    void afterTrayPainted(std::function<void()> then);
    // Everything after the tray icon and the settings. `trayNow`: a tray
    // held the icon at launch.
    void finishLaunching(bool trayNow);
    void refreshIcon();
    void setDimmed(bool dimmed);
    OnboardingWindowController& makeOnboarding();
    void onboardingClosed();
    void watchAccessibility();
    void showState();

    EventTapHooks hooks_;
    std::unique_ptr<StatusMenu> statusMenu_;
    std::unique_ptr<QSystemTrayIcon> statusItem_;
    std::unique_ptr<StatusItemInk> statusItemInk_;
    std::shared_ptr<StatusNotifierHost> trayHost_;
    std::unique_ptr<StatusItemBus> statusItemBus_;
    std::unique_ptr<OnboardingWindowController> onboarding_;
    Subscription enabledWatch_;
    std::optional<bool> lastEnabled_;
    bool dimmed_ = false;
    std::unique_ptr<QWidget> mainMenu_;
    Subscription wakeWatch_;
    Subscription accessWatch_;
    QString shownState_;
    std::unique_ptr<TrayPaintWatch> trayPaintWatch_;
    bool launched_ = false;
    // The tray host of the session bus answered (or there is none).
    bool trayAnswered_ = false;
    // Where the launch stands with that answer: the rest of it comes after.
    enum class TrayWait { asking, waiting, done };
    TrayWait trayWait_ = TrayWait::asking;
    // A tray holds the icon (as the tray's owner last said).
    bool trayAvailable_ = false;
    // Queued work that outlives the delegate finds it gone.
    std::shared_ptr<AppDelegate*> self_;
};

} // namespace lumaret

#include "App/AppDelegate.h"

#include "App/Accessibility.h"
#include "App/EdgeController.h"
#include "App/InputAccess.h"
#include "App/LoginItem.h"
#include "App/Preferences.h"
#include "App/ReopenRequest.h"
#include "App/System/DDCDisplays.h"
#include "App/System/EventTap.h"
#include "App/System/FrontmostApp.h"
#include "App/System/PointerFreeze.h"
#include "App/System/Volume.h"
#include "App/UI/OnboardingWindowController.h"
#include "App/UI/Panel/LumaretPanel.h"
#include "App/UI/Panel/MainMenu.h"
#include "App/UI/Panel/Pages/PageRules.h"
#include "App/UI/Panel/PanelActions.h"
#include "App/UI/Panel/PanelController.h"
#include "App/UI/Settings/Art/AppIconArt.h"
#include "App/UI/StatusItemBus.h"
#include "App/UI/StatusItemInk.h"
#include "App/UI/StatusMenu.h"
#include "App/UI/TrayPaintWatch.h"
#include "App/UI/WhenOnScreen.h"
#include "App/Updates.h"
#include "Kit/Touch/TrackpadActuator.h"
#include "Kit/Touch/TrackpadMonitor.h"
#include "Platform/Appearance/AppearanceSource.h"
#include "Platform/Compositing/WindowActivation.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/Input/EventPoster.h"
#include "Platform/Power/WakeEvents.h"
#include "Platform/Tray/StatusNotifierHost.h"
#include "Platform/Tray/TrayLook.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>

namespace lumaret {

namespace {

// The platform plugin's native interface, which announces a change of the X
// tray's owner (systemTrayWindowChanged). Its class derives from QObject alone,
// but its header is private to Qt: the base is reached without it.
QObject* nativeInterface() {
    return reinterpret_cast<QObject*>(QGuiApplication::platformNativeInterface());
}

} // namespace

AppDelegate::EventTapHooks AppDelegate::EventTapHooks::live() {
    return {[] { return EventTap::shared().install(); }, [] { EventTap::shared().uninstall(); },
            [] {
                PointerFreeze::shared().end();
            }};
}

AppDelegate::AppDelegate(EventTapHooks hooks, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)), self_(std::make_shared<AppDelegate*>(this)) {}

AppDelegate::~AppDelegate() {
    *self_ = nullptr;
    if (EdgeController::shared().onAccessibilityChange)
        EdgeController::shared().onAccessibilityChange = nullptr;
}

void AppDelegate::applicationDidFinishLaunching() {
    PanelController::shared().hasTray = [self = self_] {
        return !*self || (*self)->trayAvailable_ ||
               ((*self)->statusItemBus_ && (*self)->statusItemBus_->published());
    };
    // 1. The tray icon, once the tray host of the session bus has answered.
    //    Qt's own look for a tray asks it too, and waits up to 25 s for a
    //    silent one: ours asks first without waiting, and Qt's only follows
    //    the answer.
    trayHost_ = StatusNotifierHost::make();
    trayHost_->askHostRegistered([self = self_](bool hostRegistered) {
        if (*self)
            (*self)->trayHostAnswered(hostRegistered);
    });

    // 2. Settings, and the master switch dimming the icon.
    Preferences& preferences = Preferences::shared();
    const auto watchEnabled = [self = self_](const LumaretSettings& settings) {
        AppDelegate* delegate = *self;
        if (delegate == nullptr || delegate->lastEnabled_ == settings.enabled)
            return;
        if (delegate->lastEnabled_)
            Log::app().info(settings.enabled ? "resumed" : "paused");
        delegate->lastEnabled_ = settings.enabled;
        delegate->setDimmed(!settings.enabled);
        delegate->showState();
    };
    enabledWatch_ = preferences.subscribe(watchEnabled);
    watchEnabled(preferences.settings());

    // A watcher that is there answers at once; one that has not answered
    // after a moment is no host until it does, and the launch goes on.
    if (trayAnswered_) {
        launchAfterTray();
        return;
    }
    trayWait_ = TrayWait::waiting;
    DispatchQueue::main().asyncAfter(trayAnswerWait, [self = self_] {
        if (*self == nullptr || (*self)->trayWait_ != TrayWait::waiting)
            return;
        Log::app().info("the tray host of the session bus has not answered: no tray icon until it "
                        "does");
        (*self)->launchAfterTray();
    });
}

void AppDelegate::launchAfterTray() {
    if (std::exchange(trayWait_, TrayWait::done) == TrayWait::done)
        return;
    // The rest waits until the tray has the icon on screen: the tray icon
    // comes first, and nothing else stands before its first drawing.
    const bool trayNow = trayAvailable_;
    if (trayNow && statusItem_)
        afterTrayPainted([self = self_] {
            if (*self)
                (*self)->finishLaunching(true);
        });
    else
        finishLaunching(trayNow);
}

void AppDelegate::trayHostAnswered(bool hostRegistered) {
    if (std::exchange(trayAnswered_, true))
        return;
    // Made even while no tray is there: Qt puts it in the tray that appears
    // later (a tray host starting after us at login).
    const bool trayNow = QSystemTrayIcon::isSystemTrayAvailable();
    trayAvailable_ = trayNow;
    if (trayNow || QGuiApplication::platformName() != QLatin1String("offscreen"))
        makeStatusItem(hostRegistered);
    if (trayWait_ == TrayWait::done) {
        if (trayNow)
            Log::app().info("the tray host answered: showing the tray icon");
        return;
    }
    if (!trayNow)
        Log::app().info("no system tray: the panel opens at launch; the tray icon shows when a "
                        "tray appears");
    if (trayWait_ == TrayWait::waiting)
        launchAfterTray();
}

void AppDelegate::afterTrayPainted(std::function<void()> then) {
    trayPaintWatch_ = std::make_unique<TrayPaintWatch>(std::move(then));
}

void AppDelegate::finishLaunching(bool trayNow) {
    trayPaintWatch_.reset();
    if (launched_)
        return;
    launched_ = true;
    // The virtual devices need a moment before the desktop listens to them:
    // made now, right after the tray icon, not at the first key press.
    EventPoster::shared();
    // Every window made from here shows the application's icon; the tray
    // icon's own window, made before, needs none.
    QApplication::setWindowIcon(AppIconArt::windowIcon());
    Preferences& preferences = Preferences::shared();

    // 3. The main menu.
    mainMenu_ = MainMenu::make([self = self_] {
        if (*self)
            (*self)->showSettings();
    });
    PanelController::shared().setMainMenu(mainMenu_.get());

    // 4. The panel's hooks.
    PanelActions::askAccessibility = [self = self_] {
        if (*self)
            (*self)->askAccessibility();
    };
    PanelActions::checkForUpdates = [] {
        PanelActions::makeWayForUpdateMessage(PanelController::shared());
        Updates::shared().checkForUpdates();
    };

    // 5. Updates.
    Updates::shared();

    // 6. The edge controller and its permission hook.
    EdgeController& controller = EdgeController::shared();
    controller.onAccessibilityChange = [self = self_](PermissionTracker::Change change) {
        if (*self)
            (*self)->accessibilityChanged(change);
    };

    // The sound server answers in the background, after launch: its first
    // answer and every change reach the abilities, so that a first volume
    // slide is not refused on an empty look.
    Volume::onChange([] { EdgeController::shared().refreshAbilities(); });

    // 7. External displays.
    DDCDisplays::shared().onChange = [] {
        EdgeController::shared().refreshAbilities();
    };
    DDCDisplays::shared().start();

    // 8. The application in front.
    FrontmostApp::shared().onChange = [](const std::optional<std::string>& bundleID) {
        EdgeController::shared().frontmostChanged(bundleID);
    };
    FrontmostApp::shared().start();

    // 9. Trackpads.
    const int count = TrackpadMonitor::shared().start();
    Log::app().info("launched, %ld trackpad(s)", static_cast<long>(count));
    InputAccess& access = InputAccess::shared();
    access.touchpadsStarted(TrackpadMonitor::shared().status());

    // 10. Recognition.
    controller.apply(preferences.settings());
    controller.start();

    // 11. Login item.
    LoginItem::firstLaunch();

    // 12. The input permission: logged once when missing, welcomed once.
    access.refresh();
    if (!access.ready()) {
        UserDefaults& defaults = UserDefaults::standard();
        if (!defaults.boolValue(onboardingShownKey)) {
            defaults.setBool(onboardingShownKey, true);
            makeOnboarding().show();
        }
    }

    // 13. Without a tray nothing else would show: the panel opens (unless the
    //     onboarding window already did).
    if (!trayNow && !(onboarding_ && onboarding_->window() && onboarding_->window()->isVisible()) &&
        QGuiApplication::platformName() != QLatin1String("offscreen"))
        showSettings();

    // 14. Observers for the life of the process.
    watchAccessibility();
    TrackpadMonitor::shared().watchDevices([] { restartTrackpads(); });
    wakeWatch_ = WakeEvents::shared().subscribe([] { restartTrackpads(); });

    // 15. The panel's window, off the first click's path, once the start-up's
    //     own work is over.
    DispatchQueue::main().asyncAfter(prepareDelay, [] { PanelController::shared().prepare(); });
}

void AppDelegate::makeStatusItem(bool qtOnBus) {
    statusItem_ = std::make_unique<QSystemTrayIcon>();
    statusItem_->setToolTip(toolTip(Preferences::shared().settings().enabled));
    // A left click opens the panel; a right click opens the small menu.
    connect(statusItem_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    statusItemClicked();
            });
    statusMenu_ = std::make_unique<StatusMenu>(Preferences::shared(), [self = self_] {
        if (*self == nullptr)
            return;
        EdgeController::shared().refreshAbilities();
        PanelController::shared().showFromMenu();
    });
    statusItem_->setContextMenu(statusMenu_.get());
    // The icon's ink follows the tray it sits on.
    statusItemInk_ =
        std::make_unique<StatusItemInk>(*statusItem_, TrayLook::make(), AppearanceSource::shared());
    refreshIcon();
    // Qt shows the icon on a tray host it found at launch or in the X tray,
    // which is only there on X11 (elsewhere it would only look for it). A
    // tray host of the session bus that starts later gets the icon too; the
    // bus is asked before Qt offers its own icon there.
    const bool qtShows = QSystemTrayIcon::isSystemTrayAvailable() ||
                         QGuiApplication::platformName() == QLatin1String("xcb");
    statusItemBus_ = std::make_unique<StatusItemBus>(
        *statusItem_, trayHost_, qtShows, qtOnBus,
        StatusItemBus::Hooks{[this] { return statusItemInk_->unknownTrayIcon(); },
                             [self = self_] {
                                 if (*self)
                                     (*self)->statusItemClicked();
                             },
                             [this](QPoint at) {
                                 statusMenu_->popup(at);
                             }});
    if (qtShows)
        statusItem_->show();
    PanelController::shared().statusButton = statusItem_.get();
    statusItemBus_->start();
    statusItemInk_->onUnknownTrayIconChange = [this] {
        if (statusItemBus_)
            statusItemBus_->refresh();
    };

    // The X tray's selection owner changed: a tray host came (or went).
    QObject* native = nativeInterface();
    if (native != nullptr &&
        native->metaObject()->indexOfSignal("systemTrayWindowChanged(QScreen*)") >= 0)
        connect(native, SIGNAL(systemTrayWindowChanged(QScreen*)), this, SLOT(trayChanged()));
}

void AppDelegate::trayChanged() {
    trayAvailable_ = QSystemTrayIcon::isSystemTrayAvailable();
    if (trayAvailable_)
        Log::app().info("a system tray appeared: showing the tray icon");
    else
        Log::app().info("the system tray went away");
    refreshIcon();
}

void AppDelegate::refreshIcon() {
    if (statusItemInk_)
        statusItemInk_->setDimmed(dimmed_);
}

// Nothing is polled: the device folder's watch says when a rule was applied.
void AppDelegate::watchAccessibility() {
    InputAccess& access = InputAccess::shared();
    access.reopenTouchpads = [] {
        restartTrackpads();
    };
    accessWatch_ = access.subscribe([self = self_] {
        if (*self == nullptr)
            return;
        EdgeController::shared().refreshAbilities();
        (*self)->showState();
    });
    access.watch();
    showState();
}

QString AppDelegate::toolTip(bool enabled) {
    const InputAccess& access = InputAccess::shared();
    std::string state(
        MainPageRules::subtitle(enabled, access.touchpads(), access.keyboardAccess()));
    // The header has room for one reason; the tooltip names both.
    const std::string_view keyboard = InputAccessState::keyboardHeadline(access.keyboardAccess());
    if (enabled && !access.touchpads().isReading() && !keyboard.empty())
        state += "; " + std::string(keyboard);
    return QStringLiteral("Lumaret: ") + QString::fromStdString(state);
}

void AppDelegate::showState() {
    const QString text = toolTip(Preferences::shared().settings().enabled);
    if (text == shownState_)
        return;
    shownState_ = text;
    Log::app().info("state: %{public}s", text.toStdString());
    if (statusItem_)
        statusItem_->setToolTip(text);
    if (statusItemBus_)
        statusItemBus_->refresh();
}

void AppDelegate::applicationWillTerminate() {
    if (hooks_.endHold)
        hooks_.endHold();
    TrackpadMonitor::shared().stop();
    // A slide's last write still reaches the display; nothing runs after exit.
    DDCDisplays::shared().finish();
}

bool AppDelegate::applicationShouldHandleReopen(const ReopenRequest& request) {
    Log::app().info("a later launch asked for the panel (%{public}s activation token, %{public}s "
                    "startup id, %{public}s user time)",
                    std::string(request.activationToken.empty() ? "no" : "with an"),
                    std::string(request.startupId.empty() ? "no" : "with a"),
                    std::string(request.userTime ? "with a" : "no"));
    EdgeController::shared().refreshAbilities();
    // An open welcome window is what the user has to act on: it comes forward
    // after the panel, so that it ends on top, and takes the token (a
    // compositor honours one once). A panel just shown is activated once its
    // window is mapped: the welcome window waits for that.
    const bool welcome = onboarding_ && onboarding_->isOpen();
    PanelController& panel = PanelController::shared();
    panel.reopen(welcome ? std::string() : request.activationToken, request.userTime);
    if (welcome && panel.panel() != nullptr && panel.panel()->windowHandle() != nullptr) {
        whenOnScreen(*panel.panel()->windowHandle(), panelOnScreenWait,
                     [self = self_, token = request.activationToken, time = request.userTime] {
                         if (*self && (*self)->onboarding_)
                             (*self)->onboarding_->bringForward(token, time);
                     });
    }
    // The launcher that started the later launch stops showing a start under way.
    if (!request.startupId.empty())
        WindowActivation::shared().completeStartup(request.startupId);
    return false;
}

void AppDelegate::statusItemClicked() {
    PanelController::shared().toggle([] { EdgeController::shared().refreshAbilities(); });
}

void AppDelegate::showSettings() {
    EdgeController::shared().refreshAbilities();
    PanelController::shared().show(std::nullopt);
}

void AppDelegate::askAccessibility() {
    PanelController::shared().close(false);
    makeOnboarding().show();
}

OnboardingWindowController& AppDelegate::makeOnboarding() {
    if (!onboarding_) {
        onboarding_ = std::make_unique<OnboardingWindowController>(false);
        onboarding_->onClosed = [self = self_] {
            // After the close is over, so the panel is not raised under it.
            DispatchQueue::main().async([self] {
                if (*self)
                    (*self)->onboardingClosed();
            });
        };
    }
    return *onboarding_;
}

// Without a tray nothing else would be left on screen: the panel opens.
void AppDelegate::onboardingClosed() {
    if (trayAvailable_ || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    Log::app().info("welcome window closed and no system tray: the panel opens");
    showSettings();
}

void AppDelegate::restartTrackpads() {
    const int count = TrackpadMonitor::shared().start();
    Log::app().info("trackpads restarted, %ld found", static_cast<long>(count));
    InputAccess::shared().touchpadsStarted(TrackpadMonitor::shared().status());
    TrackpadActuator::shared().devicesChanged();
    EdgeController::shared().start();
}

void AppDelegate::accessibilityChanged(PermissionTracker::Change change) {
    hooks_.uninstall();
    if (change == PermissionTracker::Change::granted)
        hooks_.install();
    else
        // A loss found at a touch, before the device folder's watch told:
        // the input permission learns it too, so the node's return grants
        // again without waiting for the next touch.
        InputAccess::shared().refresh();
}

void AppDelegate::setDimmed(bool dimmed) {
    dimmed_ = dimmed;
    refreshIcon();
}

} // namespace lumaret

#include "App/AppDelegate.h"

#include "App/Accessibility.h"
#include "App/EdgeController.h"
#include "App/LoginItem.h"
#include "App/Preferences.h"
#include "App/System/DDCDisplays.h"
#include "App/System/EventTap.h"
#include "App/System/FrontmostApp.h"
#include "App/System/PointerFreeze.h"
#include "App/UI/MenuBarIcon.h"
#include "App/UI/OnboardingWindowController.h"
#include "App/UI/Panel/MainMenu.h"
#include "App/UI/Panel/PanelActions.h"
#include "App/UI/Panel/PanelController.h"
#include "App/Updates.h"
#include "Kit/Touch/TrackpadActuator.h"
#include "Kit/Touch/TrackpadMonitor.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/Power/WakeEvents.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenuBar>

namespace lumaret {

namespace {

// Where the permission to post events lives: a change of the device node's
// access (a udev rule applied, the user's seat changing) is worth a look.
constexpr const char* uinputPath = "/dev/uinput";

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
    // 1. The tray icon, where the desktop has a tray.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        statusItem_ = std::make_unique<QSystemTrayIcon>(MenuBarIcon::image());
        statusItem_->setToolTip(QString::fromLatin1(MenuBarIcon::accessibilityDescription));
        // Left and right clicks both open the panel; there is no context menu.
        connect(statusItem_.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context)
                        statusItemClicked();
                });
        statusItem_->show();
        PanelController::shared().statusButton = statusItem_.get();
    } else {
        Log::app().info("no system tray: running without a tray icon");
    }

    // 2. Settings, and the master switch dimming the icon.
    Preferences& preferences = Preferences::shared();
    const auto watchEnabled = [self = self_](const LumaretSettings& settings) {
        AppDelegate* delegate = *self;
        if (delegate == nullptr || delegate->lastEnabled_ == settings.enabled)
            return;
        delegate->lastEnabled_ = settings.enabled;
        delegate->setDimmed(!settings.enabled);
    };
    enabledWatch_ = preferences.subscribe(watchEnabled);
    watchEnabled(preferences.settings());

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
        PanelController::shared().close(false);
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

    // 10. Recognition.
    controller.apply(preferences.settings());
    controller.start();

    // 11. Login item.
    LoginItem::firstLaunch();

    // 12. The permission to post events.
    if (!Accessibility::isTrusted()) {
        UserDefaults& defaults = UserDefaults::standard();
        if (!defaults.boolValue(onboardingShownKey) && !Accessibility::isTrusted()) {
            defaults.setBool(onboardingShownKey, true);
            if (!onboarding_)
                onboarding_ = std::make_unique<OnboardingWindowController>(false);
            onboarding_->show();
        }
        pollAccessibility();
    }

    // 13. Observers for the life of the process.
    watchAccessibility();
    TrackpadMonitor::shared().watchDevices([] { restartTrackpads(); });
    wakeWatch_ = WakeEvents::shared().subscribe([] { restartTrackpads(); });

    // 14. The panel's window, once the launch is over, off the first click's path.
    DispatchQueue::main().async([] { PanelController::shared().prepare(); });
}

void AppDelegate::watchAccessibility() {
    if (!QFileInfo::exists(QString::fromLatin1(uinputPath)))
        return;
    accessWatch_ = std::make_unique<QFileSystemWatcher>();
    accessWatch_->addPath(QString::fromLatin1(uinputPath));
    connect(accessWatch_.get(), &QFileSystemWatcher::fileChanged, this, [] {
        DispatchQueue::main().asyncAfter(accessibilityNoticeDelay,
                                         [] { EdgeController::shared().refreshAbilities(); });
    });
}

void AppDelegate::applicationWillTerminate() {
    if (hooks_.endHold)
        hooks_.endHold();
    TrackpadMonitor::shared().stop();
    // A slide's last write still reaches the display; nothing runs after exit.
    DDCDisplays::shared().finish();
}

bool AppDelegate::applicationShouldHandleReopen() {
    EdgeController::shared().refreshAbilities();
    PanelController::shared().show(std::nullopt);
    return false;
}

void AppDelegate::statusItemClicked() {
    PanelController& panel = PanelController::shared();
    if (panel.isOpen()) {
        panel.close(true);
        return;
    }
    // The click that just took the activation away (and so closed the panel).
    if (panel.dismissedJustNow())
        return;
    EdgeController::shared().refreshAbilities();
    panel.show(std::nullopt);
}

void AppDelegate::showSettings() {
    EdgeController::shared().refreshAbilities();
    PanelController::shared().show(std::nullopt);
}

void AppDelegate::askAccessibility() {
    PanelController::shared().close(false);
    if (!onboarding_)
        onboarding_ = std::make_unique<OnboardingWindowController>(false);
    onboarding_->show();
    pollAccessibility();
}

void AppDelegate::restartTrackpads() {
    const int count = TrackpadMonitor::shared().start();
    Log::app().info("trackpads restarted, %ld found", static_cast<long>(count));
    TrackpadActuator::shared().devicesChanged();
    EdgeController::shared().start();
}

void AppDelegate::pollAccessibility() {
    if (accessPoll_ != 0)
        return;
    accessPoll_ = ++pollGenerations_;
    const std::uint64_t generation = accessPoll_;
    DispatchQueue::main().asyncAfter(accessPollInterval, [self = self_, generation] {
        if (*self)
            (*self)->pollFired(generation);
    });
}

void AppDelegate::pollFired(std::uint64_t generation) {
    if (accessPoll_ != generation)
        return;
    DispatchQueue::main().asyncAfter(accessPollInterval, [self = self_, generation] {
        if (*self)
            (*self)->pollFired(generation);
    });
    EdgeController::shared().refreshAbilities();
}

void AppDelegate::accessibilityChanged(PermissionTracker::Change change) {
    if (change == PermissionTracker::Change::granted) {
        hooks_.uninstall();
        hooks_.install();
        accessPoll_ = 0;
    } else {
        hooks_.uninstall();
        pollAccessibility();
    }
}

void AppDelegate::setDimmed(bool dimmed) {
    dimmed_ = dimmed;
    if (statusItem_)
        statusItem_->setIcon(MenuBarIcon::image(dimmed));
}

} // namespace lumaret

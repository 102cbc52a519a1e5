/*
 * Builds the tray menu's three actions and reopens the menu when a late loss of activation closes
 * it. showEvent records when the menu opened and whether the application was active. hideEvent
 * marks a close that looks caused by deactivation. applicationStateChanged, which comes after Qt
 * has closed its pop-ups, then reopens the menu at the marked position on a later turn of the main
 * loop.
 */
#include "App/UI/StatusMenu.h"

#include "App/Preferences.h"
#include "Kit/Log.h"
#include "Platform/Dispatch/DispatchQueue.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>

#include <chrono>
#include <utility>

namespace lumaret {

StatusMenu::StatusMenu(Preferences& preferences, std::function<void()> showSettings,
                       QWidget* parent)
    : QMenu(parent), preferences_(preferences) {
    settings_ = addAction(QStringLiteral("Settings…"));
    connect(settings_, &QAction::triggered, this, [showSettings = std::move(showSettings)] {
        if (showSettings)
            showSettings();
    });
    pause_ = addAction(QString());
    // The whole settings object is copied and written back, so the other fields keep their values.
    connect(pause_, &QAction::triggered, this, [this] {
        // As the switch in the panel's header does.
        LumaretSettings settings = preferences_.settings();
        settings.enabled = !settings.enabled;
        preferences_.setSettings(std::move(settings));
    });
    addSeparator();
    quit_ = addAction(QStringLiteral("Quit Lumaret"));
    connect(quit_, &QAction::triggered, this, [] { QCoreApplication::quit(); });
    // The pause item is retitled every time, just before the menu shows.
    connect(this, &QMenu::aboutToShow, this, [this] { refresh(); });
    refresh();
    // Defaults taken from Qt and the steady clock; tests may assign others.
    applicationState = [] {
        return QGuiApplication::applicationState();
    };
    clock = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    if (qGuiApp != nullptr)
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                &StatusMenu::applicationStateChanged);
}

StatusMenu::~StatusMenu() {
    clear();
}

void StatusMenu::showEvent(QShowEvent* event) {
    openedAt_ = clock();
    openedActive_ = applicationState() == Qt::ApplicationActive;
    // A position left over from an earlier close must not reopen this showing.
    closedByDeactivationAt_.reset();
    QMenu::showEvent(event);
}

void StatusMenu::hideEvent(QHideEvent* event) {
    // Active when it opened and no longer now: the loss of activation under
    // way closes it (Qt closes pop-ups before it tells of the change).
    if (openedActive_ && applicationState() != Qt::ApplicationActive &&
        clock() - openedAt_ < lateDeactivation)
        closedByDeactivationAt_ = pos();
    QMenu::hideEvent(event);
}

void StatusMenu::applicationStateChanged(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive || !closedByDeactivationAt_)
        return;
    // Exchanging clears the mark, so one close reopens the menu at most once.
    const QPoint at = *std::exchange(closedByDeactivationAt_, std::nullopt);
    Log::app().info("the tray menu was closed by a late loss of activation: opened again");
    // Once Qt has done with the change.
    DispatchQueue::main().async([menu = QPointer<StatusMenu>(this), at] {
        if (menu)
            menu->popup(at);
    });
}

void StatusMenu::refresh() {
    pause_->setText(preferences_.settings().enabled ? QStringLiteral("Pause Lumaret")
                                                    : QStringLiteral("Resume Lumaret"));
}

} // namespace lumaret

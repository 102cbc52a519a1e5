#include "App/UI/StatusMenu.h"

#include "App/Preferences.h"

#include <QCoreApplication>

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
    connect(pause_, &QAction::triggered, this, [this] {
        // As the switch in the panel's header does.
        LumaretSettings settings = preferences_.settings();
        settings.enabled = !settings.enabled;
        preferences_.setSettings(std::move(settings));
    });
    addSeparator();
    quit_ = addAction(QStringLiteral("Quit Lumaret"));
    connect(quit_, &QAction::triggered, this, [] { QCoreApplication::quit(); });
    connect(this, &QMenu::aboutToShow, this, [this] { refresh(); });
    refresh();
}

void StatusMenu::refresh() {
    pause_->setText(preferences_.settings().enabled ? QStringLiteral("Pause Lumaret")
                                                    : QStringLiteral("Resume Lumaret"));
}

} // namespace lumaret

/*
 * Builds the App edges picker's pop-up from the rule list and sends its choices to the page's
 * hooks. update stores the rules and the add hook on every call, but it rebuilds the menu only
 * when the token changes. Each rebuild makes fresh menu targets and keeps them in targets_. The
 * running-apps submenu is refilled each time it opens, from the rules last given to update.
 * openPanel runs the chooser of installed entries on a later turn of the event loop.
 */
#include "App/UI/Settings/AppsPage/AppsPagePicker.h"

#include "App/System/AppInfo.h"
#include "App/UI/Panel/LumaretPanel.h"
#include "App/UI/Panel/PanelController.h"
#include "App/UI/Settings/AppsPage/AppChooser.h"
#include "App/UI/Settings/AppsPage/AppIconImage.h"
#include "App/UI/Settings/Menus/ActionMenu.h"
#include "App/UI/Settings/Menus/ActionMenuStyle.h"
#include "App/UI/Settings/Menus/PopUpButton.h"
#include "Platform/Desktop/DesktopEntries.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QScreen>
#include <QTimer>

namespace lumaret {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

AppPicker::AppPicker(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    button_ = new PopUpButton;
    button_->setControlSize(ControlSize::regular);
    button_->setAccessibleName(QStringLiteral("App"));
    layout->addWidget(button_);
    // The width is fixed, so a long selected name does not widen the row.
    setFixedWidth(width);
}

AppPicker::~AppPicker() = default;

bool AppPicker::update(const std::vector<AppRule>& rules, const std::string& selected, Pick pick,
                       Add add) {
    // Rules and add are stored before the token check, so fillRunning and "Add App…" use the
    // latest ones even when the menu is kept; pick is captured only on a rebuild.
    rules_ = rules;
    add_ = add;
    const std::string token = AppPickerRules::token(rules, selected);
    if (token == token_)
        return false;
    token_ = token;

    auto* menu = new QMenu(button_);
    menu->setToolTipsVisible(true);
    // Each item's icon and, beside it, the check of the one on show.
    menu->setStyle(ActionMenuStyle::shared());
    // Collected locally, then moved into targets_ once the menu is complete, replacing the
    // previous set.
    MenuTargets targets;
    const std::optional<std::size_t> selectedIndex = AppPickerRules::selectedIndex(rules, selected);
    QAction* toSelect = nullptr;
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const AppRule& rule = rules[i];
        auto* item = new QAction(ActionMenu::itemTitle(qs(rule.name)), menu);
        item->setCheckable(true);
        item->setIcon(AppIconImage::icon(AppInfo::icon(rule.bundleID)));
        item->setToolTip(rule.enabled ? QStringLiteral("On") : QStringLiteral("Off"));
        const MenuTarget::Pointer target =
            MenuTarget::make([pick, id = rule.bundleID] { pick(id); });
        target->attach(item);
        targets.push_back(target);
        menu->addAction(item);
        // Compares the optional with the index: with no match this is never true, and toSelect
        // stays null.
        if (selectedIndex == i)
            toSelect = item;
    }
    menu->addSeparator();
    auto* addApp = new QAction(QStringLiteral("Add App…"), menu);
    const MenuTarget::Pointer addTarget = MenuTarget::make([this] {
        // The button keeps showing the application on show, not this item;
        // queued, since the button selects the picked item after this runs.
        QTimer::singleShot(0, this, [this] { button_->selectItem(remembered_); });
        openPanel(add_);
    });
    addTarget->attach(addApp);
    targets.push_back(addTarget);
    menu->addAction(addApp);
    running_ = new QMenu(QStringLiteral("Add a Running App"), menu);
    running_->setToolTipsVisible(true);
    // Connected for each new submenu, so every opening lists the applications running at that
    // moment.
    connect(running_, &QMenu::aboutToShow, this, &AppPicker::fillRunning);
    menu->addMenu(running_);

    targets_ = std::move(targets);
    button_->setMenu(menu);
    button_->selectItem(toSelect);
    // Kept so the "Add App…" handler can put this selection back.
    remembered_ = toSelect;
    return true;
}

void AppPicker::fillRunning() {
    // running_ is a QPointer, so it is null before the first rebuild or once its menu is
    // destroyed.
    if (!running_)
        return;
    running_->clear();
    runningTargets_.clear();
    const auto offered = AppPickerRules::candidates(AppPickerRules::running(), rules_);
    // A disabled "None" item shows the list is empty rather than leaving the submenu blank.
    if (offered.empty()) {
        QAction* none = running_->addAction(QStringLiteral("None"));
        none->setEnabled(false);
        return;
    }
    for (const RunningApplication& app : offered) {
        const std::string name = AppPickerRules::displayName(app);
        // Elided to widestRunningName pixels in the submenu's font; the rule still gets the full
        // display name.
        const QString shown =
            QFontMetrics(running_->font()).elidedText(qs(name), Qt::ElideRight, widestRunningName);
        auto* item = new QAction(ActionMenu::itemTitle(shown), running_);
        item->setIcon(AppIconImage::icon(AppInfo::icon(app.bundleID)));
        const MenuTarget::Pointer target =
            MenuTarget::make([add = add_, rule = AppPickerRules::newRule(app.bundleID, name)] {
                if (add)
                    add(rule);
            });
        target->attach(item);
        runningTargets_.push_back(target);
        running_->addAction(item);
    }
}

void AppPicker::openPanel(Add add) {
    // After the menu's action has returned, so the menu is closed first.
    QTimer::singleShot(0, [add = std::move(add)] {
        const auto folders = DesktopEntries::dataFoldersFromEnvironment();
        QWidget* panel = PanelController::shared().panel();
        // The chooser lists entries from the same folders that ruleForDesktopFile later uses to
        // derive the id.
        AppChooser chooser(DesktopEntries(folders).applications(), panel);
        // Beside the panel: over it, it would hide the page it adds to.
        if (panel != nullptr && panel->isVisible() && panel->screen() != nullptr)
            chooser.setGeometry(AppChooser::beside(
                panel->geometry(), panel->screen()->availableGeometry(), chooser.size()));
        const int response =
            PanelController::shared().runModal([&chooser] { return chooser.exec(); });
        const auto path = chooser.chosen();
        // Cancelling, or accepting with no file chosen, adds nothing; a file that is not a
        // readable application entry also adds nothing.
        if (response != QDialog::Accepted || !path)
            return;
        const auto rule = AppPickerRules::ruleForDesktopFile(*path, folders);
        if (rule && add)
            add(*rule);
    });
}

} // namespace lumaret

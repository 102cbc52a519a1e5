/*
 * Builds the page for settings of the application as a whole, in three inset sections: login with
 * an approval line under it and input access, the external touchpad switch, and restore defaults.
 * The login switch writes to the login item, the touchpad switch writes a copy of the settings
 * back through the preferences holder, and restore replaces the whole record after a confirmation.
 * Widget visibility and switch states are set only in sync, which runs once after construction, on
 * every settings change, after each login toggle and on each poll tick. Each poll tick first reads
 * input access and the login item again, because neither lives in the settings record and no
 * settings change would report them.
 */
#include "App/UI/Panel/Pages/GeneralPage.h"

#include "App/Accessibility.h"
#include "App/InputAccess.h"
#include "App/Preferences.h"
#include "App/UI/Panel/Pages/PageParts.h"
#include "App/UI/Panel/Pages/PageRules.h"
#include "App/UI/Panel/Pages/PanelRow.h"
#include "App/UI/Panel/Pages/PanelSwitch.h"
#include "App/UI/Panel/Pages/StackedRow.h"
#include "App/UI/Panel/PanelActions.h"
#include "App/UI/Panel/PanelView/TextStyles.h"
#include "App/UI/Panel/PanelView/WrappedText.h"
#include "App/UI/Settings/Components/ElidedLabel.h"
#include "App/UI/Settings/Components/InsetSection.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace lumaret {

namespace {

// The size is passed explicitly, so the view need not be null-terminated; the cast turns its
// unsigned size into Qt's signed size type.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Stacks the rows in the given order with no margin or gap and wraps them in an untitled inset
// section, so rows passed together share one section.
QWidget* rowsOf(std::initializer_list<QWidget*> rows) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget* row : rows)
        layout->addWidget(row);
    return new InsetSection(std::nullopt, box);
}

} // namespace

// access_ is read in the initializer, so the widgets already have a real access state before the
// first sync.
GeneralPage::GeneralPage(Preferences& prefs, QWidget* parent)
    : QWidget(parent), prefs_(prefs), access_(readAccess()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    // Open at login: the login item, never the settings record.
    loginSwitch_ = new PanelSwitch(QStringLiteral("Open at login"), login_.isOn());
    // After writing the login item, sync sets the switch to what the item reports rather than to
    // the click.
    connect(loginSwitch_, &QAbstractButton::toggled, this, [this](bool on) {
        login_.set(on);
        sync();
    });
    auto* loginRow = new PanelRow(QStringLiteral("Open at login"),
                                  QStringLiteral("Start Lumaret when you log in to this computer."),
                                  false, loginSwitch_);
    // Kept so that sync can hide the row's description while approval is needed, showing the
    // approval line in its place; it may be null, which sync checks.
    loginDetail_ = loginRow->detailText();

    approval_ = new QWidget;
    auto* approvalLayout = new QHBoxLayout(approval_);
    approvalLayout->setContentsMargins(12, 0, 12, 9);
    approvalLayout->setSpacing(4);
    approvalLayout->addWidget(new SymbolImage("exclamationmark.triangle.fill", {14, 14},
                                              TextStyles::subheadline, Palette::statusWarn));
    auto* approve = new QPushButton(QStringLiteral("Allow Lumaret in the autostart folder"));
    approve->setFlat(true);
    approve->setFont(TextStyles::font(TextStyles::subheadline));
    connect(approve, &QPushButton::clicked, this, [] {
        // The autostart folder is where the desktop keeps the login items.
        const std::string path = LoginItem::autostartPath();
        // Cuts the path at its last slash, so "a/b/c.desktop" opens "a/b"; with no slash, rfind
        // gives npos and substr keeps the whole path.
        const QString folder = QString::fromStdString(path.substr(0, path.rfind('/')));
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    });
    approvalLayout->addWidget(approve);
    approvalLayout->addStretch(1);

    auto* accessControl = new QWidget;
    auto* accessColumn = new QVBoxLayout(accessControl);
    accessColumn->setContentsMargins(0, 0, 0, 0);
    accessColumn->setSpacing(6);
    auto* accessLayout = new QHBoxLayout;
    accessLayout->setContentsMargins(0, 0, 0, 0);
    accessColumn->addLayout(accessLayout);
    allow_ = new QPushButton(QStringLiteral("Allow input access…"));
    allow_->setDefault(true);
    // The welcome window with its steps, as the main page's Allow opens it.
    connect(allow_, &QPushButton::clicked, this, [] { PanelActions::askAccessibility(); });
    accessLayout->addWidget(allow_);
    allowed_ = new QWidget;
    auto* allowedLayout = new QHBoxLayout(allowed_);
    allowedLayout->setContentsMargins(0, 0, 0, 0);
    allowedLayout->setSpacing(4);
    allowedLayout->addWidget(
        new SymbolImage("checkmark.circle.fill", {16, 16}, TextStyles::body, Palette::statusOK));
    auto* allowedText = new ElidedLabel(QStringLiteral("Allowed"));
    allowedText->setFont(TextStyles::font(TextStyles::body));
    allowedText->setInk(panelInk(PanelInk::Level::secondary));
    // Its own width: the stretch after it would otherwise take the whole row.
    allowedText->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    allowedLayout->addWidget(allowedText);
    accessLayout->addWidget(allowed_);
    accessLayout->addStretch(1);
    // Starts empty; sync fills it with the missing lines and shows it only while access is not
    // ready.
    missing_ = new WrappedText(QString(), TextStyles::font(TextStyles::subheadline),
                               panelInk(PanelInk::Level::secondary));
    accessColumn->addWidget(missing_);
    auto* accessRow = new StackedRow(
        QStringLiteral("Input access"),
        QStringLiteral("Lets Lumaret read the touchpad, and press the volume, brightness, keyboard "
                       "light, mute and media keys and the keys of app edges through its virtual "
                       "keyboard."),
        true, accessControl);
    // The approval line sits between the login row and the access row, inside the same section.
    layout->addWidget(rowsOf({loginRow, approval_, accessRow}));

    magic_ = new PanelSwitch(QStringLiteral("Use external touchpad edges"));
    // Writes a whole copy of the settings with only magicTrackpad changed; the subscription then
    // calls sync, which sets the switch again with its signals blocked, so no second write
    // follows.
    connect(magic_, &QAbstractButton::toggled, this, [this](bool on) {
        LumaretSettings settings = prefs_.settings();
        settings.magicTrackpad = on;
        prefs_.setSettings(std::move(settings));
    });
    layout->addWidget(rowsOf({new PanelRow(
        QStringLiteral("Use external touchpad edges"),
        QStringLiteral("Edges and corners also work on a touchpad plugged in over USB or "
                       "Bluetooth."),
        true, magic_)}));

    auto* restoreControl = new QWidget;
    auto* restoreLayout = new QHBoxLayout(restoreControl);
    restoreLayout->setContentsMargins(0, 0, 0, 0);
    restore_ = new QPushButton(QStringLiteral("Restore…"));
    connect(restore_, &QPushButton::clicked, this, &GeneralPage::restore);
    restoreLayout->addWidget(restore_);
    restoreLayout->addStretch(1);
    layout->addWidget(rowsOf({new StackedRow(
        QStringLiteral("Restore defaults"),
        QStringLiteral("Puts every edge, corner, app and setting back the way it started."), true,
        restoreControl)}));
    layout->addStretch(1);

    // Held in a member for the life of the page, so every settings change, including one made by
    // another page, reaches sync.
    settingsSubscription_ = prefs_.subscribe([this](const LumaretSettings&) { sync(); });
    // Each tick calls poll, which reads the state the settings subscription cannot report.
    startTrustPoll(this, [this] { poll(); });
    // Runs last because sync touches every widget pointer built above.
    sync();
}

GeneralPage::~GeneralPage() = default;

InputAccessState GeneralPage::readAccess() {
    // The keyboard access is read here and passed in, so each call gets both halves fresh.
    return InputAccess::shared().state(Accessibility::keyboardAccess());
}

void GeneralPage::poll() {
    access_ = readAccess();
    // Both reads come before the one sync, so the widgets change once per tick.
    login_.refresh();
    sync();
}

void GeneralPage::restore() {
    // A declined confirmation returns without touching the settings.
    if (!PanelActions::confirm(qs(GeneralPageRules::confirmTitle),
                               qs(GeneralPageRules::confirmMessage),
                               qs(GeneralPageRules::confirmButton)))
        return;
    // A default-built record replaces every field at once; the subscription then syncs, and
    // canRestore decides whether the button stays enabled.
    prefs_.setSettings(LumaretSettings());
}

void GeneralPage::sync() {
    {
        // Without the blocker, setting the switch would emit toggled and write the login item
        // again from inside sync.
        const QSignalBlocker block(loginSwitch_);
        loginSwitch_->setOn(login_.isOn());
    }
    // When the detail exists, exactly one of it and the approval line is visible, chosen by
    // needsApproval.
    if (loginDetail_ != nullptr)
        loginDetail_->setVisible(!login_.needsApproval());
    approval_->setVisible(login_.needsApproval());
    // Allow and Allowed are mutually exclusive, and the missing text shows only alongside Allow.
    allow_->setVisible(!access_.ready());
    allowed_->setVisible(access_.ready());
    missing_->setText(QString::fromStdString(access_.missingLines()));
    missing_->setVisible(!access_.ready());
    {
        const QSignalBlocker block(magic_);
        magic_->setOn(prefs_.settings().magicTrackpad);
    }
    // Enabled only when the rules say the current settings can be restored.
    restore_->setEnabled(GeneralPageRules::canRestore(prefs_.settings()));
}

} // namespace lumaret

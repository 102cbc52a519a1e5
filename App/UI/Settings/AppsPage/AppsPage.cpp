/*
 * Builds the settings page for one application's edge rules. It holds an app picker and an on/off
 * switch, one row per edge with a chip, a "usually" line and an action pop-up, a hint about input
 * access, and a last row that removes or restores the rule. All widgets except the hint and last
 * row are made once in the constructor. sync() refreshes them from the settings and the
 * navigation's current app; it runs on every settings change, on every app change and once at
 * construction. Edits go back through prefs_.setSettings() using AppsPageRules functions, and the
 * settings subscription then calls sync() again.
 */
#include "App/UI/Settings/AppsPage/AppsPage.h"

#include "App/Accessibility.h"
#include "App/Preferences.h"
#include "App/System/AppInfo.h"
#include "App/UI/Panel/Pages/PageParts.h"
#include "App/UI/Panel/Pages/PanelHint.h"
#include "App/UI/Panel/Pages/PanelRow.h"
#include "App/UI/Panel/Pages/PanelSwitch.h"
#include "App/UI/Panel/PanelView/PanelNav.h"
#include "App/UI/Panel/PanelView/TextStyles.h"
#include "App/UI/Panel/PanelView/WrappedText.h"
#include "App/UI/Settings/AppsPage/AppsPagePicker.h"
#include "App/UI/Settings/Components/EdgeChip.h"
#include "App/UI/Settings/Components/ElidedLabel.h"
#include "App/UI/Settings/Components/InsetSection.h"
#include "App/UI/Settings/Components/RowSeparator.h"
#include "App/UI/Settings/Menus/ActionPopUp.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumaret {

namespace {

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// One edge row: it draws its hairline 44 pt in, except under the last row.
class EdgeRowBox final : public QWidget {
public:
    // The 44 sets where the hairline starts; the last row gets no hairline.
    explicit EdgeRowBox(bool last) : separator_{44, !last} { setMinimumHeight(44); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        separator_.paint(painter, QRectF(rect()), PanelEnvironment::appearance());
    }

private:
    RowSeparator separator_;
};

QVBoxLayout* column(QWidget* owner) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

AppsPage::AppsPage(Preferences& prefs, PanelNav& nav, QWidget* parent)
    : QWidget(parent), prefs_(prefs), nav_(nav), accessibilityAllowed_(Accessibility::isTrusted()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    // The application and its switch.
    auto* appRows = new QWidget;
    auto* appLayout = column(appRows);
    picker_ = new AppPicker;
    appRow_ = new PanelRow(QStringLiteral("App"), QString(), false, picker_);
    appLayout->addWidget(appRow_);
    useSwitch_ = new PanelSwitch(QStringLiteral("Use these edges"));
    // The switch writes the setting on each toggle; sync() blocks its signals when it sets the
    // switch, so a refresh does not write back.
    connect(useSwitch_, &QAbstractButton::toggled, this, [this](bool on) {
        prefs_.setSettings(AppsPageRules::settingEnabled(prefs_.settings(), rule(), on));
    });
    useRow_ = new PanelRow(QStringLiteral("Use these edges"), QString(), true, useSwitch_);
    appLayout->addWidget(useRow_);
    layout->addWidget(new InsetSection(std::nullopt, appRows));

    // One row per edge.
    auto* edgeRows = new QWidget;
    auto* edgeLayout = column(edgeRows);
    for (const Edge edge : AppsPageRules::edgeOrder) {
        // The top edge's row is the one drawn without a hairline.
        auto* row = new EdgeRowBox(edge == Edge::top);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(12, 7, 12, 7);
        line->setSpacing(8);
        auto* chip = new EdgeChip(edge, false);
        line->addWidget(chip, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = new ElidedLabel(qs(lumaret::title(edge)));
        title->setFont(TextStyles::font(TextStyles::body));
        title->setInk(panelInk(PanelInk::Level::primary));
        texts->addWidget(title);
        // Wraps rather than cuts: "Usually keyboard light" is wider than the
        // room beside the pop-up.
        auto* usually = new WrappedText(QString(), TextStyles::font(TextStyles::subheadline),
                                        panelInk(PanelInk::Level::secondary));
        texts->addWidget(usually);
        line->addLayout(texts, 1);
        auto* popUp = ActionPopUp<AppEdgeChoice>::makeView();
        popUp->setFixedWidth(148);
        line->addWidget(popUp, 0, Qt::AlignVCenter);
        edgeLayout->addWidget(row);
        // Kept per edge so sync() can update the pop-up, chip and "usually" line of each row.
        popUps_[edge] = popUp;
        chips_[edge] = chip;
        usually_[edge] = usually;
    }
    edgeBlock_ = new InsetSection(std::nullopt, edgeRows);
    // The effect lets sync() dim the edge rows while the rule is switched off.
    edgeBlock_->setGraphicsEffect(new QGraphicsOpacityEffect);
    layout->addSpacing(4);
    layout->addWidget(edgeBlock_);

    // Filled by rebuildHint() with a hint that is replaced whenever input access changes.
    hintSlot_ = new QWidget;
    column(hintSlot_);
    layout->addWidget(hintSlot_);

    // Filled by rebuildLastRow() with a section holding the Remove or Restore row.
    lastSlot_ = new QWidget;
    column(lastSlot_);
    layout->addSpacing(4);
    layout->addWidget(lastSlot_);
    layout->addStretch(1);

    // A settings change re-syncs the whole page, including changes the page itself makes.
    settingsSubscription_ = prefs_.subscribe([this](const LumaretSettings&) { sync(); });
    connect(&nav_, &PanelNav::appChanged, this, &AppsPage::sync);
    // Each poll rereads whether input access is allowed; rebuildHint() changes the hint only when
    // that answer differs from the one shown.
    startTrustPoll(this, [this] { pollTrust(); });
    sync();
}

AppsPage::~AppsPage() = default;

AppRule AppsPage::rule() const {
    // An app chosen in the navigation takes precedence over the cached first choice.
    if (nav_.app())
        return AppsPageRules::shownRule(prefs_.settings(), nav_.app());
    // The first visit: looked up once per page, the entries being read from disk.
    if (!firstShown_)
        firstShown_ =
            AppsPageRules::shownRule(prefs_.settings(), std::nullopt, [](const std::string& id) {
                // The rule lookup is told which bundle IDs are installed, so the first app shown
                // can be one that is present.
                return AppInfo::url(id).has_value();
            }).bundleID;
    return AppsPageRules::shownRule(prefs_.settings(), firstShown_);
}

bool AppsPage::installed() const {
    return AppInfo::url(rule().bundleID).has_value();
}

void AppsPage::add(const AppRule& newRule) {
    prefs_.setSettings(AppsPageRules::adding(prefs_.settings(), newRule));
    // The new rule becomes the app shown.
    nav_.setApp(newRule.bundleID);
}

void AppsPage::pollTrust() {
    accessibilityAllowed_ = Accessibility::isTrusted();
    rebuildHint();
}

void AppsPage::rebuildHint() {
    // An unchanged answer keeps the current hint widget.
    if (hintAllowed_ == accessibilityAllowed_)
        return;
    hintAllowed_ = accessibilityAllowed_;
    if (hint_ != nullptr) {
        hint_->hide();
        hintSlot_->layout()->removeWidget(hint_);
        // The old hint is deleted later, after the current event has finished with it.
        hint_->deleteLater();
    }
    hint_ = accessibilityAllowed_
                ? new PanelHint(std::string("keyboard"),
                                QStringLiteral("Scrub, zoom and tabs press keys in the app, one "
                                               "per step as you slide."),
                                false)
                : new PanelHint(std::string("exclamationmark.triangle.fill"),
                                QStringLiteral("These slides press keys, so they need "
                                               "input access (General)."),
                                true);
    hintSlot_->layout()->addWidget(hint_);
}

void AppsPage::rebuildLastRow(const AppRule& shown) {
    const bool preset = AppPresets::preset(shown.bundleID).has_value();
    // The bundle ID and name, joined by a newline, form the key, so the row is rebuilt only when
    // the rule shown or its preset status changes.
    if (lastFor_ != shown.bundleID + "\n" + shown.name || lastPreset_ != preset) {
        lastFor_ = shown.bundleID + "\n" + shown.name;
        lastPreset_ = preset;
        // Later: the old button may be the one whose click is running now.
        for (QWidget* old :
             lastSlot_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            old->hide();
            lastSlot_->layout()->removeWidget(old);
            old->deleteLater();
        }
        lastButton_ =
            new QPushButton(preset ? QStringLiteral("Restore") : QStringLiteral("Remove"));
        const std::string id = shown.bundleID;
        if (preset) {
            // A preset rule is restored and stays selected, while any other rule is removed and
            // the navigation is cleared.
            connect(lastButton_, &QPushButton::clicked, this, [this] {
                prefs_.setSettings(AppsPageRules::removing(prefs_.settings(), rule()));
            });
        } else {
            connect(lastButton_, &QPushButton::clicked, this, [this] {
                prefs_.setSettings(AppsPageRules::removing(prefs_.settings(), rule()));
                nav_.setApp(std::nullopt);
            });
        }
        auto* row = preset
                        ? new PanelRow(QStringLiteral("Preset"),
                                       QString::fromStdString(AppsPageRules::presetDetail(shown)),
                                       true, lastButton_)
                        : new PanelRow(QStringLiteral("Remove from the list"),
                                       QString::fromStdString(AppsPageRules::removeDetail(shown)),
                                       true, lastButton_);
        lastSlot_->layout()->addWidget(new InsetSection(std::nullopt, row));
    }
    // The enabled state is refreshed at every sync, even when the row was not rebuilt.
    lastButton_->setEnabled(!preset || AppsPageRules::canRestore(shown));
}

void AppsPage::sync() {
    const LumaretSettings& settings = prefs_.settings();
    const AppRule shown = rule();

    // The picker receives callbacks to navigate to an existing rule or to add a new one.
    picker_->update(
        settings.allAppRules(), shown.bundleID, [this](const std::string& id) { nav_.setApp(id); },
        [this](const AppRule& newRule) { add(newRule); });
    if (auto* detail = appRow_->detailText())
        detail->setText(QString::fromStdString(AppsPageRules::appDetail(installed())));
    if (auto* detail = useRow_->detailText())
        detail->setText(QString::fromStdString(AppsPageRules::switchDetail(shown)));
    {
        // Blocking signals keeps setOn() from firing toggled and writing the setting again.
        const QSignalBlocker block(useSwitch_);
        useSwitch_->setOn(shown.enabled);
    }
    // The cast relies on the opacity effect the constructor set on edgeBlock_; 0.55 dims the edges
    // while the rule is off.
    static_cast<QGraphicsOpacityEffect*>(edgeBlock_->graphicsEffect())
        ->setOpacity(shown.enabled ? 1.0 : 0.55);

    for (const Edge edge : AppsPageRules::edgeOrder) {
        const SlideAction usual = AppsPageRules::usualAction(settings, edge);
        chips_[edge]->setAssigned(AppsPageRules::effectiveAction(settings, shown, edge) !=
                                  SlideAction::none);
        usually_[edge]->setText(QString::fromStdString(AppsPageRules::usuallyText(usual)));
        // A short-lived description is applied to the lasting pop-up view. Its callback captures
        // `shown` by value, so a choice applies to the rule as it was at this sync.
        ActionPopUp<AppEdgeChoice> popUp{
            QString::fromStdString(AppsPageRules::popUpLabel(edge, shown)),
            AppEdgeChoice::of(shown, edge),
            AppsPageRules::popUpToken(shown, usual),
            std::nullopt,
            nullptr,
            [this, edge, shown](const AppEdgeChoice& choice) {
                prefs_.setSettings(AppsPageRules::choosing(prefs_.settings(), shown, edge, choice));
            }};
        popUp.update(*popUps_[edge]);
    }
    rebuildHint();
    // The last row is updated last, after the hint, so it stays below the hint in the page.
    rebuildLastRow(shown);
}

} // namespace lumaret

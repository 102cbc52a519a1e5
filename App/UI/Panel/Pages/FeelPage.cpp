/*
 * Builds the page for how sliding feels: speed, edge width with a preview deck, haptics with their
 * strength, and keeping the pointer still. Each control copies the whole current settings, changes
 * one field and stores the copy. The preferences subscription then runs sync, which sets every
 * control from the stored settings with its signals blocked, so setting a control writes nothing
 * back. Rows whose ability is absent are greyed and disabled. This happens for haptics when no pad
 * can tap back and for the pointer hold on Wayland. Their stored values are kept and are only
 * shown as off.
 */
#include "App/UI/Panel/Pages/FeelPage.h"

#include "Kit/Touch/TrackpadActuator.h"
#include "Kit/Touch/TrackpadMonitor.h"

#include "App/Preferences.h"
#include "App/UI/Panel/Pages/PageParts.h"
#include "App/UI/Panel/Pages/PageRules.h"
#include "App/UI/Panel/Pages/PanelHint.h"
#include "App/UI/Panel/Pages/PanelRow.h"
#include "App/UI/Panel/Pages/PanelSwitch.h"
#include "App/UI/Panel/Pages/StackedRow.h"
#include "App/UI/Panel/PanelView/TextStyles.h"
#include "App/UI/Settings/Components/AccessibilityHidden.h"
#include "App/UI/Settings/Components/ElidedLabel.h"
#include "App/UI/Settings/Components/InsetSection.h"
#include "App/UI/Settings/Components/MiniDeck.h"
#include "App/UI/Settings/Components/SegmentedPicker.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QSlider>
#include <QVBoxLayout>

namespace lumaret {

namespace {

// A secondary-ink symbol for either end of the speed slider.
SymbolImage* speedSymbol(const char* name) {
    return new SymbolImage(name, {24, 16}, 13, panelInk(PanelInk::Level::secondary).color());
}

// Hidden from accessibility: the slider's name and description carry its meaning.
ElidedLabel* endLabel(const QString& text) {
    auto* label = new ElidedLabel(text);
    label->setFont(TextStyles::font(TextStyles::subheadline));
    label->setInk(panelInk(PanelInk::Level::secondary));
    AccessibilityHidden::install(label);
    return label;
}

// Wraps a row in an inset section with no title.
QWidget* section(QWidget* row) {
    return new InsetSection(std::nullopt, row);
}

// A row whose ability is absent: greyed, and deaf to clicks.
void dim(QWidget* row) {
    row->setEnabled(false);
    // The row takes ownership of the effect through setGraphicsEffect.
    auto* effect = new QGraphicsOpacityEffect;
    effect->setOpacity(FeelPage::absentOpacity);
    row->setGraphicsEffect(effect);
}

// The empty title is returned only for a value outside the switch's cases.
QString widthTitle(EdgeWidth width) {
    switch (width) {
    case EdgeWidth::narrow:
        return QStringLiteral("Narrow");
    case EdgeWidth::medium:
        return QStringLiteral("Medium");
    case EdgeWidth::wide:
        return QStringLiteral("Wide");
    }
    return {};
}

} // namespace

FeelPage::FeelPage(Preferences& prefs, DisplaySession session, QWidget* parent)
    : QWidget(parent), prefs_(prefs), holdAvailable_(!isWayland(session)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    // Slide speed: the slider's ends are the speed range's own bounds.
    auto* speedControl = new QWidget;
    auto* speedRow = new QHBoxLayout(speedControl);
    speedRow->setContentsMargins(0, 0, 0, 0);
    speedRow->setSpacing(8);
    speedRow->addWidget(speedSymbol("tortoise"));
    speed_ = new QSlider(Qt::Horizontal);
    // Slider positions run from 0 to speedSteps; FeelPageRules converts them to and from speeds.
    speed_->setRange(0, FeelPageRules::speedSteps);
    speed_->setAccessibleName(QStringLiteral("Slide speed"));
    // Copying the whole settings and changing one field keeps every other setting as stored.
    connect(speed_, &QSlider::valueChanged, this, [this](int position) {
        LumaretSettings settings = prefs_.settings();
        settings.slideSpeed = FeelPageRules::speedForPosition(position);
        prefs_.setSettings(std::move(settings));
    });
    speedRow->addWidget(speed_, 1);
    speedRow->addWidget(speedSymbol("hare"));
    layout->addWidget(section(new StackedRow(
        QStringLiteral("Slide speed"), QStringLiteral("How much one slide changes the level."),
        true, speedControl)));

    layout->addWidget(new PanelHint(
        std::string("keyboard"), QStringLiteral("Hold Alt while sliding for small steps."), false));

    // Edge width: a segmented picker over the preview card.
    auto* widthControl = new QWidget;
    auto* widthColumn = new QVBoxLayout(widthControl);
    widthColumn->setContentsMargins(0, 0, 0, 0);
    widthColumn->setSpacing(10);
    std::vector<QString> titles;
    // Titles and segments both follow allCases order, so segment i belongs to the i-th width.
    for (const EdgeWidth width : allCases<EdgeWidth>())
        titles.push_back(widthTitle(width));
    auto* picker = new SegmentedPicker(titles, QSize(228, 24));
    picker->setAccessibleName(QStringLiteral("Edge width"));
    std::size_t index = 0;
    for (const EdgeWidth width : allCases<EdgeWidth>()) {
        QAbstractButton* segment = picker->segment(index++);
        segments_[width] = segment;
        connect(segment, &QAbstractButton::clicked, this, [this, width] {
            LumaretSettings settings = prefs_.settings();
            settings.edgeWidth = width;
            prefs_.setSettings(std::move(settings));
        });
    }
    widthColumn->addWidget(picker, 0, Qt::AlignHCenter);
    // Starts from the stored width and layout; sync keeps the deck up to date afterwards.
    deck_ = new MiniDeck(prefs_.settings().edgeWidth, prefs_.settings().layout);
    widthColumn->addWidget(deck_, 0, Qt::AlignHCenter);
    layout->addSpacing(4);
    layout->addWidget(section(new StackedRow(
        QStringLiteral("Edge width"),
        QStringLiteral("Wider edges are easier to hit. Narrower ones leave more room for the "
                       "pointer."),
        true, widthControl)));

    // Haptics.
    auto* rows = new QWidget;
    auto* rowLayout = new QVBoxLayout(rows);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    haptics_ = new PanelSwitch(QStringLiteral("Haptic feedback"));
    connect(haptics_, &QAbstractButton::toggled, this, [this](bool on) {
        LumaretSettings settings = prefs_.settings();
        settings.haptics = on;
        prefs_.setSettings(std::move(settings));
    });
    // An empty availability function counts as no haptics. It is asked only here, so this page
    // does not see a pad attached later.
    canTap_ = hapticsAvailable() && hapticsAvailable()();
    hapticsRow_ = new PanelRow(QStringLiteral("Haptic feedback"),
                               QStringLiteral("A tick in the touchpad as the level changes."),
                               false, haptics_);
    rowLayout->addWidget(hapticsRow_);
    strengthControl_ = new QWidget;
    auto* strengthRow = new QHBoxLayout(strengthControl_);
    strengthRow->setContentsMargins(0, 0, 0, 0);
    strengthRow->setSpacing(6);
    strengthRow->addWidget(endLabel(QStringLiteral("Light")));
    strength_ = new QSlider(Qt::Horizontal);
    // One position per strength; with three strengths the range would be 0 to 2.
    strength_->setRange(0, int(allCases<HapticStrength>().size()) - 1);
    strength_->setSingleStep(1);
    // Steps of one, so each key or page press moves exactly one strength.
    strength_->setPageStep(1);
    strength_->setFixedWidth(110);
    strength_->setAccessibleName(QStringLiteral("Haptic strength"));
    connect(strength_, &QSlider::valueChanged, this,
            [this](int value) { FeelPageRules::setStrengthIndex(prefs_, value); });
    strengthRow->addWidget(strength_);
    strengthRow->addWidget(endLabel(QStringLiteral("Strong")));
    strengthRow->addStretch(1);
    // Installed here because sync casts graphicsEffect() to QGraphicsOpacityEffect and sets its
    // opacity.
    strengthControl_->setGraphicsEffect(new QGraphicsOpacityEffect);
    strengthRow_ =
        new StackedRow(QStringLiteral("Strength"), std::nullopt, false, strengthControl_);
    rowLayout->addWidget(strengthRow_);
    // Without a pad that can tap back the rows stay, greyed, with the reason;
    // their stored values are kept.
    hapticsHint_ = new PanelHint(std::string("info.circle"),
                                 QStringLiteral("No touchpad here can tap back, so there is no "
                                                "haptic feedback."),
                                 false);
    hold_ = new PanelSwitch(QStringLiteral("Keep the pointer still"));
    connect(hold_, &QAbstractButton::toggled, this, [this](bool on) {
        LumaretSettings settings = prefs_.settings();
        settings.holdPointer = on;
        prefs_.setSettings(std::move(settings));
    });
    holdRow_ =
        new PanelRow(QStringLiteral("Keep the pointer still"),
                     holdAvailable_ ? QStringLiteral("The pointer stays put while you slide.")
                                    : QString::fromUtf8(waylandHoldReason),
                     true, hold_);
    // Disabled and greyed, but still showing the Wayland reason as its description.
    if (!holdAvailable_)
        dim(holdRow_);
    // Both haptic rows are greyed together when no pad can tap back.
    if (!canTap_) {
        dim(hapticsRow_);
        dim(strengthRow_);
    }
    rowLayout->addWidget(holdRow_);
    layout->addSpacing(4);
    layout->addWidget(section(rows));
    layout->addWidget(hapticsHint_);
    // Only once it has a parent: shown before, it would open as a window of its own.
    hapticsHint_->setVisible(!canTap_);
    layout->addStretch(1);

    // Every stored change, from this page or elsewhere, runs sync.
    settingsSubscription_ = prefs_.subscribe([this](const LumaretSettings&) { sync(); });
    // Sets the controls from the stored settings before the first change arrives.
    sync();
}

FeelPage::~FeelPage() = default;

std::function<bool()>& FeelPage::hapticsAvailable() {
    // Collects the ids of the monitored trackpads and asks the actuator whether any of them can
    // tap back. Tests may replace this function through the returned reference.
    static std::function<bool()> available = [] {
        std::vector<std::uint64_t> open;
        for (const TrackpadInfo& pad : TrackpadMonitor::shared().trackpads())
            open.push_back(pad.id);
        return TrackpadActuator::shared().canActuateAny(open);
    };
    return available;
}

void FeelPage::sync() {
    const LumaretSettings& settings = prefs_.settings();
    // Blocked so setting the value does not fire valueChanged and store the settings again.
    const QSignalBlocker speedBlock(speed_);
    speed_->setValue(FeelPageRules::positionForSpeed(settings.slideSpeed));
    // Only the stored width's segment ends up checked.
    for (const auto& [width, segment] : segments_) {
        const QSignalBlocker block(segment);
        segment->setChecked(width == settings.edgeWidth);
    }
    deck_->setWidth(settings.edgeWidth);
    deck_->setActionLayout(settings.layout);
    {
        const QSignalBlocker block(haptics_);
        // Drawn off where no pad can tap back; the stored choice is kept.
        haptics_->setOn(settings.haptics && canTap_);
    }
    {
        const QSignalBlocker block(strength_);
        // The index comes from the stored strength, through FeelPageRules.
        strength_->setValue(int(FeelPageRules::strengthIndex(settings)));
    }
    // The stored strength's title becomes the slider's accessible description.
    const std::string_view strengthTitle = title(settings.hapticStrength);
    strength_->setAccessibleDescription(
        QString::fromUtf8(strengthTitle.data(), qsizetype(strengthTitle.size())));
    // The strength control is live only while haptics are on and a pad can tap back; otherwise it
    // drops to absentOpacity.
    strengthControl_->setEnabled(settings.haptics && canTap_);
    // This cast relies on the effect installed at construction.
    static_cast<QGraphicsOpacityEffect*>(strengthControl_->graphicsEffect())
        ->setOpacity(settings.haptics && canTap_ ? 1.0 : absentOpacity);
    // Blocked so that showing the switch off does not store false.
    const QSignalBlocker holdBlock(hold_);
    // Off where it cannot work; the setting itself is kept for an X11 session.
    hold_->setOn(settings.holdPointer && holdAvailable_);
}

} // namespace lumaret

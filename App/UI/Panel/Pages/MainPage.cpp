/*
 * Builds the panel's first page top to bottom: header with master switch and subtitle, a warning
 * strip asking for input access, the pad picture with a caption, one row per edge and per corner
 * with a chip and an action pop-up, then rows that open the sub-pages. The make functions build
 * each widget once and keep the pointers in maps keyed by edge or corner; sync then writes every
 * widget again from the settings, the navigation hover, the shortcut names and the keyboard
 * access. sync runs on settings changes, shortcut list and loaded signals, input access changes,
 * navigation hover changes, and when the trust poll sees the keyboard access change. Choices in
 * the pop-ups go through MainPageRules::choosing into the preferences holder, whose subscription
 * brings them back through sync.
 */
#include "App/UI/Panel/Pages/MainPage.h"

#include "App/Accessibility.h"
#include "App/InputAccess.h"
#include "App/Preferences.h"
#include "App/System/Shortcuts.h"
#include "App/UI/Panel/PadPicture.h"
#include "App/UI/Panel/Pages/PageParts.h"
#include "App/UI/Panel/Pages/PageRules.h"
#include "App/UI/Panel/Pages/PanelSwitch.h"
#include "App/UI/Panel/PanelActions.h"
#include "App/UI/Panel/PanelView/NavRow.h"
#include "App/UI/Panel/PanelView/PanelNav.h"
#include "App/UI/Panel/PanelView/TextStyles.h"
#include "App/UI/Panel/PanelView/WrappedText.h"
#include "App/UI/Settings/Art/AppIconArt.h"
#include "App/UI/Settings/Components/AccessibilityHidden.h"
#include "App/UI/Settings/Components/CornerChip.h"
#include "App/UI/Settings/Components/EdgeChip.h"
#include "App/UI/Settings/Components/ElidedLabel.h"
#include "App/UI/Settings/Components/InsetSection.h"
#include "App/UI/Settings/Components/SettingRow.h"
#include "App/UI/Settings/Menus/ActionPopUp.h"
#include "App/UI/Settings/Menus/ShortcutMenu.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumaret {

namespace {

// The fixed height of every edge and corner row.
constexpr int rowHeight = 30;
// The widest a pop-up grows.
constexpr int popUpWidth = 172;
// A pop-up gives way to its row's title down to this width, which still
// shows the longest action with its symbol.
constexpr int popUpLeastWidth = 136;

void framePopUp(PopUpButton* popUp) {
    // Expanding between the least and the greatest width lets a pop-up shrink from 172 down to 136
    // when its row's title needs room, and never grow past 172.
    popUp->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    popUp->setMinimumWidth(popUpLeastWidth);
    popUp->setMaximumWidth(popUpWidth);
}
// Passed to every edge and corner row as the separator's inset.
constexpr double separatorInset = 44;

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Every edge and corner title: the pop-ups of all their rows make room for the
// widest, so that they line up down the page.
QStringList popUpColumnTitles() {
    QStringList titles;
    // Edges first, then corners; the list is built again for each row, and every row gets the same
    // list.
    for (const Edge edge : MainPageRules::edgeOrder)
        titles.append(qs(title(edge)));
    for (const Corner corner : MainPageRules::cornerOrder)
        titles.append(qs(title(corner)));
    return titles;
}

} // namespace

MainPage::MainPage(Preferences& prefs, PanelNav& nav, QWidget* parent)
    : QWidget(parent), prefs_(prefs), nav_(nav), keyboard_(Accessibility::keyboardAccess()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    layout->addWidget(makeHeader());
    strip_ = makeStrip();
    layout->addWidget(strip_);
    layout->addSpacing(0);

    // The picture; in the flat look the page writes its one caption line.
    auto* pictureBlock = new QWidget;
    auto* pictureLayout = new QVBoxLayout(pictureBlock);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    pictureLayout->setSpacing(0);
    picture_ = new PadPicture(prefs_, false);
    pictureLayout->addWidget(picture_, 0, Qt::AlignHCenter);
    auto* caption = new ElidedLabel(qs(PadPicture::hint));
    caption->setFont(TextStyles::font(TextStyles::subheadline));
    caption->setInk(panelInk(PanelInk::Level::secondary));
    caption->setAlignment(Qt::AlignCenter);
    // A fixed height keeps the caption's line from changing the page's layout.
    caption->setFixedHeight(22);
    pictureLayout->addWidget(caption);
    layout->addWidget(pictureBlock);

    layout->addSpacing(4);
    layout->addWidget(makeEdges());
    layout->addSpacing(12);
    layout->addWidget(makeCorners());
    layout->addSpacing(12);
    layout->addWidget(makeDrillDown());
    // The footer is the panel root's: pinned under the page, out of its scrolling.

    settingsSubscription_ = prefs_.subscribe([this](const LumaretSettings&) { sync(); });
    // Corner menus show shortcut names, so a changed list must rebuild them.
    shortcutsSubscription_ =
        Shortcuts::shared().subscribeNames([this](const std::vector<std::string>&) { sync(); });
    // The list is published before it is marked read: an empty list read
    // changes the corner menus only then.
    shortcutsLoadedSubscription_ =
        Shortcuts::shared().subscribeLoaded([this](const bool&) { sync(); });
    // The keyboard access is read again before sync, since the strip, its text and the subtitle
    // all depend on it.
    accessSubscription_ = InputAccess::shared().subscribe([this] {
        keyboard_ = Accessibility::keyboardAccess();
        sync();
    });
    // Hover set from any row arrives here, so sync can light the matching row and the picture.
    connect(&nav_, &PanelNav::hoverChanged, this, &MainPage::sync);
    // pollTrust syncs only when the keyboard access read differs from the last one.
    startTrustPoll(this, [this] { pollTrust(); });
    sync();
}

MainPage::~MainPage() = default;

QWidget* MainPage::makeHeader() {
    auto* header = new IslandBox(panelIsland(24, true));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* icon = new AppIconArt(28);
    AccessibilityHidden::install(icon);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* title = new ElidedLabel(QStringLiteral("Lumaret"));
    title->setFont(TextStyles::font(13, QFont::DemiBold));
    title->setInk(panelInk(PanelInk::Level::primary));
    texts->addWidget(title);
    subtitle_ = new ElidedLabel;
    subtitle_->setFont(TextStyles::font(TextStyles::subheadline));
    subtitle_->setInk(panelInk(PanelInk::Level::secondary));
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    // Starts at the current setting; afterwards sync keeps it in step with signals blocked.
    switch_ = new PanelSwitch(QStringLiteral("Lumaret"), prefs_.settings().enabled);
    connect(switch_, &QAbstractButton::toggled, this, [this](bool on) {
        // A copy with only enabled changed is written back, and the subscription then runs sync.
        LumaretSettings settings = prefs_.settings();
        settings.enabled = on;
        prefs_.setSettings(std::move(settings));
    });
    row->addWidget(switch_, 0, Qt::AlignVCenter);
    header->setFixedHeight(46);
    return header;
}

QWidget* MainPage::makeStrip() {
    auto* outer = new QWidget;
    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(0, 0, 0, 8);
    auto* strip = new IslandBox(panelIsland(24, false));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    row->addWidget(new SymbolImage("exclamationmark.triangle.fill", {16, 16},
                                   TextStyles::subheadline, Palette::statusWarn),
                   0, Qt::AlignVCenter);
    // Written from keyboard_ here and again on every sync; the whole strip hides once access is
    // writable.
    stripText_ = new WrappedText(qs(MainPageRules::stripText(keyboard_)),
                                 TextStyles::font(TextStyles::subheadline),
                                 panelInk(PanelInk::Level::secondary));
    row->addWidget(stripText_, 1);
    auto* allow = new QPushButton(QStringLiteral("Allow"));
    allow->setAccessibleName(QStringLiteral("Allow"));
    connect(allow, &QPushButton::clicked, this, [] { PanelActions::askAccessibility(); });
    row->addWidget(allow, 0, Qt::AlignVCenter);
    outerLayout->addWidget(strip);
    return outer;
}

QWidget* MainPage::makeEdges() {
    auto* rows = new QWidget;
    auto* layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const Edge edge : MainPageRules::edgeOrder) {
        // Each edge gets a chip, a pop-up and a row, stored under that edge in three maps; the
        // accessors use at(), so only the edges of edgeOrder exist as keys.
        auto* chip = new EdgeChip(edge, false);
        auto* popUp = ActionPopUp<SlideAction>::makeView();
        framePopUp(popUp);
        SettingRow::Fields fields;
        fields.title = qs(title(edge));
        fields.height = rowHeight;
        fields.separatorInset = separatorInset;
        // Only the top edge's row draws no separator.
        fields.showSeparator = edge != Edge::top;
        fields.columnTitles = popUpColumnTitles();
        auto* row = new SettingRow(fields, chip, nullptr, popUp);
        // Entering or leaving the row reports its region to the navigation model.
        watchHover(row, [this, edge](bool in) { hoverRow(PadRegion::edge(edge), in); });
        layout->addWidget(row);
        edgeRows_[edge] = row;
        edgePopUps_[edge] = popUp;
        edgeChips_[edge] = chip;
    }
    return new InsetSection(QStringLiteral("Edges"), rows);
}

QWidget* MainPage::makeCorners() {
    auto* rows = new QWidget;
    auto* layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const Corner corner : MainPageRules::cornerOrder) {
        auto* chip = new CornerChip(corner, false);
        auto* popUp = ActionPopUp<CornerAction>::makeView();
        framePopUp(popUp);
        SettingRow::Fields fields;
        fields.title = qs(title(corner));
        fields.height = rowHeight;
        fields.separatorInset = separatorInset;
        // Only the bottom right corner's row draws no separator.
        fields.showSeparator = corner != Corner::bottomRight;
        fields.columnTitles = popUpColumnTitles();
        auto* row = new SettingRow(fields, chip, nullptr, popUp);
        watchHover(row, [this, corner](bool in) { hoverRow(PadRegion::corner(corner), in); });
        layout->addWidget(row);
        cornerRows_[corner] = row;
        cornerPopUps_[corner] = popUp;
        cornerChips_[corner] = chip;
    }
    return new InsetSection(QStringLiteral("Corners"), rows);
}

QWidget* MainPage::makeDrillDown() {
    auto* rows = new QWidget;
    auto* layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const PanelPage page : PanelPages::drillDown)
        layout->addWidget(new NavRow(page, page == PanelPages::drillDown.back(),
                                     [this, page] { nav_.go(page); }));
    return new InsetSection(std::nullopt, rows);
}

void MainPage::hoverRow(PadRegion region, bool entering) {
    // The new hover is worked out by RowHover::next from the current hover, the row's region and
    // whether the pointer enters or leaves.
    nav_.setHover(RowHover::next(nav_.hover(), region, entering));
}

void MainPage::pollTrust() {
    const UinputAccess keyboard = Accessibility::keyboardAccess();
    // A tick that finds the same access costs only the read, with no sync.
    if (keyboard == keyboard_)
        return;
    keyboard_ = keyboard;
    sync();
}

void MainPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Once per page, and a page is made at every opening of the panel.
    if (!appeared_) {
        // The flag is set before the refresh, so later shows of the same page never ask for the
        // shortcut list again.
        appeared_ = true;
        Shortcuts::shared().refresh();
    }
}

void MainPage::sync() {
    // Read once at the top, so every widget in one sync sees the same settings and hover.
    const LumaretSettings& settings = prefs_.settings();
    const std::optional<PadRegion>& hover = nav_.hover();

    // Blocked so that setting the switch does not emit toggled and write the settings back from
    // inside sync.
    switch_->blockSignals(true);
    switch_->setOn(settings.enabled);
    switch_->blockSignals(false);
    const TouchpadStatus& touchpads = InputAccess::shared().touchpads();
    // The full subtitle becomes the tooltip only when the header's shorter text differs from it;
    // otherwise the tooltip is cleared.
    const QString whole = qs(MainPageRules::subtitle(settings.enabled, touchpads, keyboard_));
    subtitle_->setText(qs(MainPageRules::headerSubtitle(settings.enabled, touchpads, keyboard_)));
    subtitle_->setToolTip(whole != subtitle_->text() ? whole : QString());
    stripText_->setText(qs(MainPageRules::stripText(keyboard_)));
    // The strip shows exactly while keyboard access is not writable.
    strip_->setVisible(!accessibilityAllowed());
    picture_->setHover(hover);

    for (const Edge edge : MainPageRules::edgeOrder) {
        edgeChips_[edge]->setAssigned(MainPageRules::assigned(settings.layout, edge));
        edgeRows_[edge]->setHovered(hover == PadRegion::edge(edge));
        // A fresh pop-up model is built each sync and applied to the kept view; edges get no
        // shortcut token and no decorator, unlike corners.
        ActionPopUp<SlideAction> popUp{
            qs(title(edge)),
            MainPageRules::current(settings.layout, edge),
            {},
            std::nullopt,
            nullptr,
            [this, edge](const SlideAction& action) {
                // Reads the settings at the moment of the choice, not those of the sync that built
                // the model, so a choice builds on the latest record.
                prefs_.setSettings(MainPageRules::choosing(prefs_.settings(), edge, action));
            }};
        popUp.update(*edgePopUps_[edge]);
    }
    for (const Corner corner : MainPageRules::cornerOrder) {
        cornerChips_[corner]->setAssigned(MainPageRules::assigned(settings.layout, corner));
        cornerRows_[corner]->setHovered(hover == PadRegion::corner(corner));
        ActionPopUp<CornerAction> popUp{
            qs(title(corner)),
            MainPageRules::current(settings.layout, corner),
            ShortcutMenu::token(corner, prefs_),
            std::nullopt,
            ShortcutMenu::decorate(corner, prefs_),
            [this, corner](const CornerAction& action) {
                prefs_.setSettings(MainPageRules::choosing(prefs_.settings(), corner, action));
            }};
        // Applied to the pop-up view kept for this corner at construction.
        popUp.update(*cornerPopUps_[corner]);
    }
}

} // namespace lumaret

#include "App/UI/OnboardingView.h"

#include "App/Accessibility.h"
#include "App/InputAccess.h"
#include "App/UI/CommandsBox.h"
#include "App/UI/OnboardingModel.h"
#include "App/UI/Panel/PanelView/ScrollAreaAccessible.h"
#include "App/UI/Panel/PanelView/TextStyles.h"
#include "App/UI/Panel/PanelView/WrappedText.h"
#include "App/UI/Settings/Art/AppIconArt.h"
#include "App/UI/Settings/Components/AccessibilityHidden.h"
#include "App/UI/Settings/Components/FocusRingFrame.h"
#include "App/UI/Settings/Theme/Palette.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"
#include "App/UI/SymbolPainter.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace lumaret {

namespace {

// The style leaves a long title only a few pixels from the border.
void keepTextClearOfBorder(QPushButton* button) {
    const int text = button->fontMetrics().horizontalAdvance(button->text());
    button->setMinimumWidth(
        std::max(button->sizeHint().width(), text + 2 * OnboardingView::buttonPadding));
}

constexpr const char* copyTitle = "Copy commands";

// A symbol in one colour, centred in its box (or in `glyph` of it);
// decoration only.
class SymbolView final : public QWidget {
public:
    SymbolView(std::string name, int pixelSize, DynamicColor color, QSize box, QRectF glyph = {},
               QWidget* parent = nullptr)
        : QWidget(parent), name_(std::move(name)), pixelSize_(pixelSize), color_(color),
          glyph_(glyph) {
        setFixedSize(box);
        AccessibilityHidden::install(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolPainter::draw(painter, name_, glyph_.isValid() ? glyph_ : QRectF(rect()), pixelSize_,
                            color_.resolve(PanelEnvironment::appearance()).toQColor());
    }

private:
    std::string name_;
    int pixelSize_;
    DynamicColor color_;
    QRectF glyph_;
};

WrappedText* text(const char* content, int pixelSize, PanelInk::Level level,
                  QFont::Weight weight = QFont::Normal) {
    return new WrappedText(QString::fromUtf8(content), TextStyles::font(pixelSize, weight),
                           panelInk(level));
}

void addSpace(QVBoxLayout* layout, int points) {
    layout->addSpacing(points);
}

} // namespace

OnboardingView::OnboardingView(OnboardingModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    // Everything above the buttons scrolls where the screen is too short for
    // it; the buttons always show.
    ScrollAreaAccessible::install();
    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    // Not a Tab stop: Tab scrolls the controls inside into view.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    scroll_->viewport()->setAutoFillBackground(false);
    content_ = new QWidget;
    content_->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(content_);
    layout->setContentsMargins(sideMargin, 20, sideMargin, 0);
    layout->setSpacing(0);

    layout->addWidget(new AppIconArt(64), 0, Qt::AlignLeft);
    addSpace(layout, 16);
    headline_ = text("", TextStyles::title2, PanelInk::Level::primary, QFont::DemiBold);
    layout->addWidget(headline_);
    addSpace(layout, 6);
    subtitle_ = text("", TextStyles::body, PanelInk::Level::secondary);
    layout->addWidget(subtitle_);
    addSpace(layout, 20);

    layout->addWidget(text("With input access, Lumaret can:", TextStyles::body,
                           PanelInk::Level::primary, QFont::Medium));
    const std::pair<const char*, const char*> reasons[] = {
        {"hand.tap", "Read the touchpad, to see slides along its edges and taps in its corners."},
        {"speaker.wave.2.fill", "Press the volume, mute, brightness and keyboard light keys, so "
                                "the desktop shows its own level onscreen."},
        {"playpause.fill",
         "Send the play, pause and track keys, as the media keys on your keyboard do."},
    };
    for (const auto& [symbol, reason] : reasons) {
        addSpace(layout, 10);
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(
            new SymbolView(symbol, TextStyles::body, Palette::labelSecondary, QSize(18, 16)), 0,
            Qt::AlignTop);
        row->addWidget(text(reason, TextStyles::body, PanelInk::Level::primary), 1);
        layout->addLayout(row);
    }
    addSpace(layout, 10 + 4);
    privacy_ = text("", TextStyles::callout, PanelInk::Level::secondary);
    layout->addWidget(privacy_);

    // The steps still to take and their commands; gone once allowed.
    hintSpace_ = new QWidget;
    auto* rules = new QVBoxLayout(hintSpace_);
    // The controls below keep room for their rings.
    rules->setContentsMargins(0, 16, 0, 0);
    rules->setSpacing(8 - FocusRingFrame::margin());
    hint_ = text("", TextStyles::callout, PanelInk::Level::secondary);
    rules->addWidget(hint_);
    // The commands come broken into short lines; a path too long even so
    // wraps, and the box grows with it.
    commands_ = new CommandsBox;
    commands_->setAccessibleName(QStringLiteral("Install commands"));
    rules->addWidget(new FocusRingFrame(commands_));
    auto* copyRow = new QHBoxLayout;
    copy_ = new QPushButton(QString::fromUtf8(copyTitle));
    connect(copy_, &QPushButton::clicked, this, [this] {
        QGuiApplication::clipboard()->setText(commandsText_);
        copy_->setText(QStringLiteral("Copied"));
    });
    keepTextClearOfBorder(copy_);
    copyRow->addWidget(new FocusRingFrame(copy_));
    copyRow->addStretch(1);
    rules->addLayout(copyRow);
    helpFailed_ = text("", TextStyles::callout, PanelInk::Level::secondary);
    helpFailed_->hide();
    rules->addWidget(helpFailed_);
    layout->addWidget(hintSpace_);
    layout->addStretch(1);
    scroll_->setWidget(content_);

    buttonBar_ = new QWidget;
    auto* buttons = new QHBoxLayout(buttonBar_);
    buttons->setContentsMargins(
        sideMargin - FocusRingFrame::margin(), 24 - FocusRingFrame::margin(),
        sideMargin - FocusRingFrame::margin(), 24 - FocusRingFrame::margin());
    // The rings' room keeps the buttons apart.
    buttons->setSpacing(0);
    auto* mark = new QWidget;
    auto* markLayout = new QHBoxLayout(mark);
    markLayout->setContentsMargins(FocusRingFrame::margin(), 0, 0, 0);
    markLayout->setSpacing(6);
    const QString allowed = QStringLiteral("Allowed");
    const QFont allowedFont = TextStyles::font(TextStyles::body, QFont::Medium);
    // The tick is as tall as the text's line and centred on the text's ink,
    // not on the line, whose room below the baseline "Allowed" leaves empty.
    const QFontMetricsF metrics(allowedFont);
    const QRectF ink = metrics.tightBoundingRect(allowed);
    const double inkCentre = metrics.ascent() + (ink.top() + ink.bottom()) / 2;
    markLayout->addWidget(new SymbolView("checkmark.circle.fill", TextStyles::body,
                                         Palette::statusOK,
                                         QSize(16, QFontMetrics(allowedFont).height()),
                                         QRectF(0, inkCentre - 8, 16, 16)),
                          0, Qt::AlignVCenter);
    auto* allowedText = new WrappedText(allowed, allowedFont, panelInk(PanelInk::Level::primary));
    // Stretched to the row, the text would sit at its top, above the tick.
    markLayout->addWidget(allowedText, 0, Qt::AlignVCenter);
    mark->setAccessibleName(QStringLiteral("Allowed"));
    allowedMark_ = mark;
    buttons->addWidget(mark);
    buttons->addStretch(1);
    later_ = new QPushButton(QStringLiteral("Later"));
    open_ = new QPushButton(QStringLiteral("Open help"));
    done_ = new QPushButton(QStringLiteral("Done"));
    for (QPushButton* button : {later_, open_, done_}) {
        button->setMinimumHeight(30);
        keepTextClearOfBorder(button);
        buttons->addWidget(new FocusRingFrame(button));
    }
    open_->setDefault(true);
    done_->setDefault(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(scroll_, 1);
    outer->addWidget(buttonBar_);

    connect(later_, &QPushButton::clicked, this, [this] { model_.close(); });
    connect(done_, &QPushButton::clicked, this, [this] { model_.close(); });
    connect(open_, &QPushButton::clicked, this, [this] { openHelp(); });
    connect(&model_, &OnboardingModel::stateChanged, this, &OnboardingView::sync);

    setFixedWidth(width);
    sync();
}

void OnboardingView::openHelp() {
    const bool opened = openHelpPage();
    const QString path = QString::fromStdString(Accessibility::helpPath());
    if (path.isEmpty())
        helpFailed_->setText(
            QStringLiteral("The help page is not installed; the README says the same."));
    else if (opened)
        // The desktop's opener says yes even where no browser takes the page.
        helpFailed_->setText(QStringLiteral("If no browser opened, the help page is at ") + path);
    else
        helpFailed_->setText(QStringLiteral("Nothing could open the help page. It is at ") + path);
    helpFailed_->show();
    emit contentChanged();
}

void OnboardingView::showAgain() {
    copy_->setText(QString::fromUtf8(copyTitle));
    // A button focused the last time would take Return from the default one.
    if (qobject_cast<QPushButton*>(focusWidget()) != nullptr)
        focusWidget()->clearFocus();
    // What happened to the last press of "Open help" is old news.
    if (!helpFailed_->isHidden()) {
        helpFailed_->hide();
        emit contentChanged();
    }
    scroll_->verticalScrollBar()->setValue(0);
}

void OnboardingView::sync() {
    const InputAccessState& state = model_.state();
    const bool allowed = state.ready();
    headline_->setText(QString::fromStdString(state.headline()));
    subtitle_->setText(QString::fromStdString(state.subtitle()));
    hint_->setText(QString::fromStdString(state.instructions()));
    privacy_->setText(QString::fromStdString(state.privacyNote()));
    commandsText_ =
        QString::fromStdString(state.commands(InputAccess::rulePath(InputAccess::touchpadRule),
                                              InputAccess::rulePath(InputAccess::keyboardRule)));
    commands_->setCommands(commandsText_);
    hintSpace_->setVisible(!allowed);
    allowedMark_->setVisible(allowed);
    // Each button goes with the frame of its ring.
    done_->parentWidget()->setVisible(allowed);
    later_->parentWidget()->setVisible(!allowed);
    open_->parentWidget()->setVisible(!allowed);
    emit contentChanged();
}

int OnboardingView::fittingHeight() const {
    QLayout* content = content_->layout();
    content->invalidate();
    content->activate();
    buttonBar_->layout()->activate();
    const int scrolled = content->hasHeightForWidth() ? content->totalHeightForWidth(width)
                                                      : content->totalSizeHint().height();
    return scrolled + buttonBar_->sizeHint().height();
}

void OnboardingView::setScrolling(bool scrolling) {
    scroll_->setVerticalScrollBarPolicy(scrolling ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The bar takes its room from the right margin, not from the text: the
    // commands keep the width they were broken for.
    const int bar = scrolling ? scroll_->verticalScrollBar()->sizeHint().width() : 0;
    QMargins margins = content_->layout()->contentsMargins();
    margins.setRight(std::max(0, sideMargin - bar));
    content_->layout()->setContentsMargins(margins);
}

void OnboardingView::pressDefault() {
    // As in a dialog: the focused button is the one Return means.
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    if (focused != nullptr && focused->isVisible() && focused->isEnabled()) {
        focused->click();
        return;
    }
    (model_.allowed() ? done_ : open_)->click();
}

void OnboardingView::pressCancel() {
    if (!model_.allowed())
        later_->click();
}

} // namespace lumaret

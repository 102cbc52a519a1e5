#include "App/UI/OnboardingView.h"

#include "App/Accessibility.h"
#include "App/UI/OnboardingModel.h"
#include "App/UI/Panel/PanelView/TextStyles.h"
#include "App/UI/Panel/PanelView/WrappedText.h"
#include "App/UI/Settings/Components/AccessibilityHidden.h"
#include "App/UI/Settings/Art/AppIconArt.h"
#include "App/UI/Settings/Theme/Palette.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"
#include "App/UI/SymbolPainter.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace lumaret {

namespace {

constexpr const char* waitingHeadline = "One permission, and Lumaret is ready";
constexpr const char* readyHeadline = "Lumaret is ready";
constexpr const char* waitingSubtitle =
    "macOS needs you to allow Lumaret in Accessibility settings once.";
constexpr const char* readySubtitle =
    "Accessibility is allowed. Slide along the edges of the trackpad to try it.";

// A symbol in one colour, centred in its box; decoration only.
class SymbolView final : public QWidget {
public:
    SymbolView(std::string name, int pixelSize, DynamicColor color, QSize box,
               QWidget* parent = nullptr)
        : QWidget(parent), name_(std::move(name)), pixelSize_(pixelSize), color_(color) {
        setFixedSize(box);
        AccessibilityHidden::install(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolPainter::draw(painter, name_, QRectF(rect()), pixelSize_,
                            color_.resolve(PanelEnvironment::appearance()).toQColor());
    }

private:
    std::string name_;
    int pixelSize_;
    DynamicColor color_;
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
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 20, 32, 24);
    layout->setSpacing(0);

    layout->addWidget(new AppIconArt(64), 0, Qt::AlignLeft);
    addSpace(layout, 16);
    headline_ = text(waitingHeadline, TextStyles::title2, PanelInk::Level::primary, QFont::DemiBold);
    layout->addWidget(headline_);
    addSpace(layout, 6);
    subtitle_ = text(waitingSubtitle, TextStyles::body, PanelInk::Level::secondary);
    layout->addWidget(subtitle_);
    addSpace(layout, 20);

    layout->addWidget(
        text("With Accessibility, Lumaret can:", TextStyles::body, PanelInk::Level::primary,
             QFont::Medium));
    const std::pair<const char*, const char*> reasons[] = {
        {"speaker.wave.2.fill", "Press the volume, mute, brightness and keyboard light keys, so "
                                "macOS shows its own level onscreen."},
        {"playpause.fill",
         "Send the play, pause and track keys, as the media keys on your keyboard do."},
        {"cursorarrow", "Keep the pointer still while your finger slides along an edge."},
        {"hand.tap", "Stop a corner double tap from also clicking what is under the pointer."},
    };
    for (const auto& [symbol, reason] : reasons) {
        addSpace(layout, 10);
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(new SymbolView(symbol, TextStyles::body, Palette::labelSecondary,
                                      QSize(18, 16)),
                       0, Qt::AlignTop);
        row->addWidget(text(reason, TextStyles::body, PanelInk::Level::primary), 1);
        layout->addLayout(row);
    }
    addSpace(layout, 10 + 4);
    layout->addWidget(text("Lumaret only watches clicks and pointer moves. It does not record "
                           "what you type or what is on your screen.",
                           TextStyles::callout, PanelInk::Level::secondary));

    hintSpace_ = new QWidget;
    hintSpace_->setFixedHeight(16);
    layout->addWidget(hintSpace_);
    hint_ = text("Click the button, then turn on Lumaret in the list. macOS may ask for your "
                 "password or Touch ID.",
                 TextStyles::callout, PanelInk::Level::secondary);
    layout->addWidget(hint_);
    addSpace(layout, 24);

    auto* buttons = new QHBoxLayout;
    auto* mark = new QWidget;
    auto* markLayout = new QHBoxLayout(mark);
    markLayout->setContentsMargins(0, 0, 0, 0);
    markLayout->setSpacing(6);
    markLayout->addWidget(
        new SymbolView("checkmark.circle.fill", TextStyles::body, Palette::statusOK, QSize(16, 16)));
    auto* allowedText = new WrappedText(QStringLiteral("Allowed"),
                                        TextStyles::font(TextStyles::body, QFont::Medium),
                                        panelInk(PanelInk::Level::primary));
    markLayout->addWidget(allowedText);
    mark->setAccessibleName(QStringLiteral("Allowed"));
    allowedMark_ = mark;
    buttons->addWidget(mark);
    buttons->addStretch(1);
    later_ = new QPushButton(QStringLiteral("Later"));
    open_ = new QPushButton(QStringLiteral("Open Accessibility Settings"));
    done_ = new QPushButton(QStringLiteral("Done"));
    for (QPushButton* button : {later_, open_, done_}) {
        button->setMinimumHeight(30);
        // The style leaves a long title only a few pixels from the border.
        const int text = button->fontMetrics().horizontalAdvance(button->text());
        button->setMinimumWidth(std::max(button->sizeHint().width(), text + 2 * buttonPadding));
        buttons->addWidget(button);
    }
    open_->setDefault(true);
    done_->setDefault(true);
    layout->addLayout(buttons);

    connect(later_, &QPushButton::clicked, this, [this] { model_.close(); });
    connect(done_, &QPushButton::clicked, this, [this] { model_.close(); });
    connect(open_, &QPushButton::clicked, this, [] { Accessibility::openSettings(); });
    connect(&model_, &OnboardingModel::allowedChanged, this, &OnboardingView::sync);

    setFixedWidth(width);
    sync();
}

void OnboardingView::sync() {
    const bool allowed = model_.allowed();
    headline_->setText(QString::fromUtf8(allowed ? readyHeadline : waitingHeadline));
    subtitle_->setText(QString::fromUtf8(allowed ? readySubtitle : waitingSubtitle));
    hintSpace_->setVisible(!allowed);
    hint_->setVisible(!allowed);
    allowedMark_->setVisible(allowed);
    done_->setVisible(allowed);
    later_->setVisible(!allowed);
    open_->setVisible(!allowed);
    emit contentChanged();
}

int OnboardingView::fittingHeight() const {
    QLayout* content = layout();
    content->invalidate();
    content->activate();
    return content->hasHeightForWidth() ? content->totalHeightForWidth(width)
                                        : content->totalSizeHint().height();
}

void OnboardingView::pressDefault() {
    (model_.allowed() ? done_ : open_)->click();
}

void OnboardingView::pressCancel() {
    if (!model_.allowed())
        later_->click();
}

} // namespace lumaret

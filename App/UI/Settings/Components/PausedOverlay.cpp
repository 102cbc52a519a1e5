/*
 * Builds the capsule notice from an elided label and a small push button, and paints the glass
 * capsule and pause glyph itself. The paused flag drives a single opacity fade, carried to the
 * widget through a graphics opacity effect, and applyInteraction, which together decide whether
 * the notice is seen, clickable, enabled and exposed to accessibility. The size is fixed once at
 * construction from sizeHint, and place positions the children from the same measures on every
 * resize, so the two must change together.
 */
#include "App/UI/Settings/Components/PausedOverlay.h"

#include "App/UI/ContinuousCorners.h"
#include "App/UI/Settings/Components/AccessibilityHidden.h"
#include "App/UI/Settings/Components/ElidedLabel.h"
#include "App/UI/Settings/Components/GlassPane.h"
#include "App/UI/Settings/Theme/Modifiers.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"
#include "App/UI/SymbolPainter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPushButton>

#include <cmath>

namespace lumaret {

namespace {

constexpr int bodyPixelSize = 13;
constexpr int smallControlPixelSize = 11;
constexpr const char* symbolName = "pause.fill";

} // namespace

PausedOverlay::PausedOverlay(bool paused, std::function<void()> turnOn, QWidget* parent)
    : QWidget(parent), paused_(paused), turnOn_(std::move(turnOn)), fade_([this](double opacity) {
          if (effect_ != nullptr)
              effect_->setOpacity(opacity);
      }) {
    // Starts hidden from accessibility exactly when not paused; applyInteraction keeps this in
    // step afterwards.
    AccessibilityHidden::install(this, !paused_);
    label_ = new ElidedLabel(tr("Lumaret is paused."), this);
    label_->setPixelSize(bodyPixelSize);
    label_->setInk(panelInk(PanelInk::Level::primary));
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    button_ = new QPushButton(tr("Turn on"), this);
    QFont small = button_->font();
    small.setPixelSize(smallControlPixelSize);
    button_->setFont(small);
    // An empty std::function would throw bad_function_call if called, so a notice built without an
    // action just ignores the click.
    connect(button_, &QPushButton::clicked, this, [this] {
        if (turnOn_)
            turnOn_();
    });
    // The effect exists before the first setOpacity below, so the starting opacity (1 when paused,
    // 0 otherwise) reaches it.
    effect_ = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect_);
    fade_.setOpacity(paused_ ? 1 : 0, animation(PanelEnvironment::appearance().reduceMotion));
    // Runs after the label and button exist, because it walks the current children to set their
    // attributes.
    applyInteraction();
    // Its ideal size, whatever it is offered.
    setFixedSize(sizeHint());
}

void PausedOverlay::setPaused(bool paused) {
    // A repeated value returns early, so a running fade is not restarted.
    if (paused == paused_)
        return;
    paused_ = paused;
    fade_.setOpacity(paused_ ? 1 : 0, animation(PanelEnvironment::appearance().reduceMotion));
    applyInteraction();
}

void PausedOverlay::applyInteraction() {
    // The attribute does not reach children, and a disabled button still
    // swallows clicks, so every widget in the notice lets them through.
    const bool through = !paused_;
    setAttribute(Qt::WA_TransparentForMouseEvents, through);
    // findChildren searches recursively, so grandchildren get the attribute too, not just the
    // label and button.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents, through);
    // Disabling the parent also disables the button, so its action cannot be reached from the
    // keyboard while the notice is not shown.
    setEnabled(paused_);
    AccessibilityHidden::set(this, through);
}

QRectF PausedOverlay::symbolRect() const {
    // The glyph occupies a column symbolPixelSize wide, sideInset from the left, over the full
    // stackHeight; SymbolPainter is given this rectangle.
    return {sideInset, 0, symbolPixelSize, stackHeight};
}

QSize PausedOverlay::sizeHint() const {
    const QFontMetrics metrics(label_->font());
    // The extra pixel gives the label room for the rounded-down fractional advance; place uses the
    // same measure so the label is never narrower than its text.
    const int text = metrics.horizontalAdvance(label_->text()) + 1;
    const QSize button = button_->sizeHint();
    // Worked: 12 + 11 + 8 + text + 8 + button + 12, so a 110 px text and a 70 px button give 231
    // px.
    const double width =
        sideInset + symbolPixelSize + spacing + text + spacing + button.width() + sideInset;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(stackHeight)};
}

void PausedOverlay::place() {
    const int textWidth = QFontMetrics(label_->font()).horizontalAdvance(label_->text()) + 1;
    const int h = static_cast<int>(stackHeight);
    int x = static_cast<int>(sideInset + symbolPixelSize + spacing);
    label_->setGeometry(x, 0, textWidth, h);
    x += textWidth + static_cast<int>(spacing);
    const QSize button = button_->sizeHint();
    // The button is centred vertically: a 22 px tall button in the 32 px stack sits at y = 5.
    button_->setGeometry(x, (h - button.height()) / 2, button.width(), button.height());
}

void PausedOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void PausedOverlay::paintEvent(QPaintEvent*) {
    const Appearance appearance = PanelEnvironment::appearance();
    QPainter painter(this);
    const QRectF bounds = rect();
    // A corner radius of half the height makes round ends: 16 for the 32 px stack.
    GlassPane::paint(painter, continuousRoundedRect(bounds, bounds.height() / 2),
                     GlassPane::look(GlassPane::Kind::overlay, appearance));
    SymbolPainter::draw(
        painter, symbolName, symbolRect(), symbolPixelSize,
        panelInk(PanelInk::Level::secondary).color().resolve(appearance).toQColor());
}

} // namespace lumaret

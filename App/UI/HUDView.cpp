/*
 * Shows one model. It subscribes to all four published fields, and any change, like a font change,
 * rebuilds the layout, refreshes the size hint and schedules a repaint. Painting follows the
 * layout: the leading icon; the trailing icon and the bar only when both layout and model have
 * them; the ticks; then the title lines on ascent-based baselines. All ink is the palette's window
 * text colour, with per-part opacity.
 */
#include "App/UI/HUDView.h"

#include "App/UI/SymbolPainter.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace lumaret {

namespace {

// The smallest filled width in points, so any positive level still shows a visible sliver.
constexpr qreal minimumFill = 4;
constexpr qreal trackOpacity = 0.15;
constexpr qreal dotOpacity = 0.25;

// Multiplies the existing alpha rather than replacing it, so a translucent palette colour stays
// proportionally fainter.
QColor withOpacity(QColor color, qreal opacity) {
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

void fillCapsule(QPainter& painter, const QRectF& rect, const QColor& color) {
    // Half the shorter side rounds the ends fully; for example, the 3.5-point bar gets a 1.75
    // radius.
    const qreal radius = std::min(rect.width(), rect.height()) / 2;
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, color);
}

} // namespace

HUDView::HUDView(HUDModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    subscriptions_.push_back(model_.title.subscribe([this](const std::string&) { relayout(); }));
    subscriptions_.push_back(model_.leading.subscribe([this](const std::string&) { relayout(); }));
    subscriptions_.push_back(
        model_.trailing.subscribe([this](const std::optional<std::string>&) { relayout(); }));
    subscriptions_.push_back(
        model_.level.subscribe([this](const std::optional<double>&) { relayout(); }));
    // Runs once so the view has a layout and a size before any field changes.
    relayout();
}

QSize HUDView::fittingSize() const {
    return QSize(static_cast<int>(std::ceil(layout_.size.width())),
                 static_cast<int>(std::ceil(layout_.size.height())));
}

qreal HUDView::filledWidth(double level, qreal width) {
    // Written as a negated comparison so NaN also fills nothing. For example, level 0.01 on a
    // 200-point bar gives 2, raised to 4; level 0.5 gives 100.
    if (!(level > 0))
        return 0;
    if (level > 1)
        return width;
    return std::max(width * level, minimumFill);
}

void HUDView::relayout() {
    layout_ = HUDLayout::make(model_, HUDLayout::titleFont());
    updateGeometry();
    update();
}

void HUDView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange)
        relayout();
    QWidget::changeEvent(event);
}

void HUDView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QColor ink = palette().color(QPalette::WindowText);

    paintIcon(painter, model_.leading.value(), layout_.leadingIcon);
    if (layout_.trailingIcon && model_.trailing.value())
        paintIcon(painter, *model_.trailing.value(), *layout_.trailingIcon);
    if (layout_.bar && model_.level.value())
        paintLevelBar(painter, *layout_.bar, *model_.level.value());
    if (layout_.ticks)
        paintTicks(painter, *layout_.ticks);

    // Built from the application font each paint, the same way relayout() builds the font it
    // measures with.
    painter.setFont(HUDLayout::titleFont());
    painter.setPen(ink);
    qreal baseline = layout_.titleRect.top() + layout_.ascent;
    for (const QString& line : layout_.titleLines) {
        painter.drawText(QPointF(layout_.titleRect.left(), baseline), line);
        baseline += layout_.lineHeight;
    }
}

void HUDView::paintLevelBar(QPainter& painter, const QRectF& bar, double level) const {
    const QColor ink = palette().color(QPalette::WindowText);
    fillCapsule(painter, bar, withOpacity(ink, trackOpacity));
    const qreal filled = filledWidth(level, bar.width());
    if (filled > 0)
        fillCapsule(painter, QRectF(bar.left(), bar.top(), filled, bar.height()), ink);
}

void HUDView::paintTicks(QPainter& painter, const QRectF& ticks) const {
    const QColor dot = withOpacity(palette().color(QPalette::WindowText), dotOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dot);
    // Spaces the dots so the first starts at the left edge and the last ends at the right. For
    // example, a 201-point bar with a trailing icon gives (201 − 2) / 16 = 12.4375.
    const qreal step = (ticks.width() - HUDLayout::dotSide) / (HUDLayout::dotCount - 1);
    for (int i = 0; i < HUDLayout::dotCount; ++i)
        painter.drawEllipse(
            QRectF(ticks.left() + i * step, ticks.top(), HUDLayout::dotSide, HUDLayout::dotSide));
}

void HUDView::paintIcon(QPainter& painter, const std::string& name, const QRectF& frame) const {
    SymbolPainter::draw(painter, name, frame, HUDLayout::symbolPixelSize,
                        palette().color(QPalette::WindowText));
}

} // namespace lumaret

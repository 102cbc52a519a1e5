/*
 * A hint widget that lays out its WrappedText child by hand beside an optional symbol and paints
 * the island and symbol itself. textLeft and verticalPadding, which depends on whether the panel
 * shows glass, feed every size query and place(), which sets the child's geometry. place runs at
 * construction, on resize, show, reparenting and layout requests, since glass and fonts may differ
 * once the widget sits in its panel. Height follows width so the text can wrap.
 */
#include "App/UI/Panel/Pages/PanelHint.h"

#include "App/UI/Panel/PanelView/TextStyles.h"
#include "App/UI/Panel/PanelView/WrappedText.h"
#include "App/UI/Settings/Theme/Modifiers.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"
#include "App/UI/Settings/Components/PanelIsland.h"
#include "App/UI/Settings/Theme/Palette.h"
#include "App/UI/SymbolPainter.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace lumaret {

PanelHint::PanelHint(std::optional<std::string> symbol, const QString& text, bool warn,
                     QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), warn_(warn) {
    // The text is a child of the hint and is deleted with it.
    text_ = new WrappedText(text, TextStyles::font(TextStyles::subheadline),
                            panelInk(PanelInk::Level::secondary), this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tells layouts to ask heightForWidth, since wrapped text grows taller as it narrows.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    place();
}

int PanelHint::verticalPadding() const {
    // On glass the text sits 8 px in from top and bottom; flat, it touches both.
    return PanelEnvironment::glass(this) ? glassPadding : 0;
}

int PanelHint::textLeft() const {
    if (!symbol_)
        return sideInset;
    // An unknown symbol gives a zero size, so the text starts at sideInset plus spacing.
    const QSizeF box = SymbolPainter::size(*symbol_, TextStyles::subheadline).value_or(QSizeF());
    // ceil keeps a fractional symbol off the text: a 14.2 px symbol puts the text at 12 + 15 + 6 =
    // 33.
    return sideInset + static_cast<int>(std::ceil(box.width())) + spacing;
}

QRectF PanelHint::symbolRect() const {
    if (!symbol_)
        return {};
    const QSizeF box = SymbolPainter::size(*symbol_, TextStyles::subheadline).value_or(QSizeF());
    // On the first line of the text.
    const double line = text_->fontMetrics().height();
    // Centred on the first text line: a 17 px line and a 13 px symbol put its top at padding + 2.
    return {double(sideInset), verticalPadding() + (line - box.height()) / 2, box.width(),
            box.height()};
}

int PanelHint::heightForWidth(int width) const {
    // The floor of 1 keeps the text's width positive when the hint is narrower than its insets.
    return text_->heightForWidth(std::max(1, width - textLeft() - sideInset)) +
           2 * verticalPadding();
}

QSize PanelHint::sizeHint() const {
    // Without glass the hint is only as wide as its text.
    const int full = 316;
    const int width = PanelEnvironment::glass(this)
                          ? full
                          : std::min(full, textLeft() + text_->naturalWidth() + sideInset);
    return {width, heightForWidth(width)};
}

QSize PanelHint::minimumSizeHint() const {
    return {textLeft() + sideInset, text_->minimumSizeHint().height() + 2 * verticalPadding()};
}

void PanelHint::place() {
    const int left = textLeft();
    const int padding = verticalPadding();
    // Clamped at 0 because the widget may still have no size when first placed.
    const int width = std::max(0, this->width() - left - sideInset);
    text_->setGeometry(left, padding, width, text_->heightForWidth(width));
}

void PanelHint::resizeEvent(QResizeEvent*) {
    place();
}

bool PanelHint::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show ||
        event->type() == QEvent::LayoutRequest) {
        // The glass state may change with the new parent or on show, so layouts must ask for the
        // hints again.
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void PanelHint::paintEvent(QPaintEvent*) {
    const Appearance appearance = PanelEnvironment::appearance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The look is resolved for this widget on every paint.
    PanelIsland::paint(painter, QRectF(rect()), panelIsland(islandRadius, true).look(this));
    if (symbol_) {
        const DynamicColor ink =
            warn_ ? Palette::statusWarn : panelInk(PanelInk::Level::secondary).color();
        SymbolPainter::draw(painter, *symbol_, symbolRect(), TextStyles::subheadline,
                            ink.resolve(appearance).toQColor());
    }
}

} // namespace lumaret

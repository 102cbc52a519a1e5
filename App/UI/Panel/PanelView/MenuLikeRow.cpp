/*
 * Draws a menu-style row button. It paints a rounded hover fill over the whole row, the title on
 * the left in primary ink and an optional key hint right-aligned in secondary ink. A focus ring is
 * drawn when FocusRing allows it. All colours are resolved against the current appearance on each
 * paint, so a change of appearance shows at the next repaint.
 */
#include "App/UI/Panel/PanelView/MenuLikeRow.h"

#include "App/UI/Panel/PanelView/TextStyles.h"
#include "App/UI/Settings/Components/FocusRing.h"
#include "App/UI/Settings/Theme/Modifiers.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"

#include <QPainter>
#include <QPainterPath>

namespace lumaret {

MenuLikeRow::MenuLikeRow(const QString& title, std::optional<QString> shortcut,
                         std::function<void()> action, QWidget* parent)
    : RowButton(std::move(action), parent), shortcut_(std::move(shortcut)) {
    setText(title);
    setAccessibleName(title);
    setFont(TextStyles::font(TextStyles::body));
    // A fixed height with an expanding width policy lets the layout stretch the row sideways while
    // it stays 24 px tall.
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize MenuLikeRow::sizeHint() const {
    return {316, height};
}

void MenuLikeRow::paintEvent(QPaintEvent*) {
    const Appearance appearance = PanelEnvironment::appearance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF whole(QPointF(0, 0), QSizeF(size()));
    if (hover()) {
        QPainterPath fill;
        fill.addRoundedRect(whole, highlightRadius, highlightRadius);
        painter.fillPath(fill, HoverFill{true}.color().resolve(appearance).toQColor());
    }
    painter.setFont(font());
    // Text runs 12 px in from each side of the row.
    const QRectF text = whole.adjusted(sideInset, 0, -sideInset, 0);
    double titleRight = text.right();
    if (shortcut_) {
        painter.setPen(panelInk(PanelInk::Level::secondary).color().resolve(appearance).toQColor());
        painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, *shortcut_);
        // The title's room ends 6 px before the hint. In a 316 px row the text ends at 304, so a
        // 40 px hint leaves the title up to x = 258.
        titleRight -= fontMetrics().horizontalAdvance(*shortcut_) + 6;
    }
    painter.setPen(panelInk(PanelInk::Level::primary).color().resolve(appearance).toQColor());
    // Clamped at zero, so a hint wider than the row leaves an empty title rectangle rather than a
    // negative one.
    const QRectF title(text.left(), 0, std::max(0.0, titleRight - text.left()), whole.height());
    painter.drawText(
        title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        fontMetrics().elidedText(this->text(), Qt::ElideRight, static_cast<int>(title.width())));
    // The ring is painted last, over the hover fill and the text.
    if (FocusRing::shows(*this))
        FocusRing::paint(painter, whole, highlightRadius, appearance);
}

} // namespace lumaret

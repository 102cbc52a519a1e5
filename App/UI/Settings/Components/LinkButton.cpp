/*
 * A text-only button painted by hand: its size comes from font metrics plus padding on every side,
 * and its text is centred in the Link colour of the active or disabled palette group. Hover events
 * only trigger a repaint, so the underline follows the pointer. Return goes through clickOnReturn
 * before the base button's key handling.
 */
#include "App/UI/Settings/Components/LinkButton.h"

#include "App/UI/Settings/Components/FocusRing.h"
#include "App/UI/Settings/Components/ReturnClicks.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

namespace lumaret {

LinkButton::LinkButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    // Tab focus only, so a mouse click does not take the keyboard focus.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LinkButton::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    // Text 60 px wide in a font 16 px high gives 68 x 24.
    return {metrics.horizontalAdvance(text()) + 2 * padding, metrics.height() + 2 * padding};
}

void LinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QFont font = this->font();
    font.setUnderline(underMouse());
    painter.setFont(font);
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    painter.setPen(palette().color(group, QPalette::Link));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    if (FocusRing::shows(*this))
        FocusRing::paint(painter, QRectF(rect()), 4, PanelEnvironment::appearance());
}

bool LinkButton::event(QEvent* event) {
    // WA_Hover delivers these events; repainting is what makes the underMouse underline appear and
    // disappear.
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
        update();
    return QAbstractButton::event(event);
}

void LinkButton::keyPressEvent(QKeyEvent* event) {
    // Keys that clickOnReturn leaves alone, Space among them, go to the base button.
    if (!clickOnReturn(*this, event))
        QAbstractButton::keyPressEvent(event);
}

} // namespace lumaret

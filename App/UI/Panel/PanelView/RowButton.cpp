#include "App/UI/Panel/PanelView/RowButton.h"

#include <QEvent>
#include <QKeyEvent>

namespace lumaret {

RowButton::RowButton(std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), action_(std::move(action)) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_)
            action_();
    });
}

bool RowButton::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
        setHover(true);
        break;
    case QEvent::Leave:
    case QEvent::HoverLeave:
        setHover(false);
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void RowButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void RowButton::setHover(bool hover) {
    if (hover_ == hover)
        return;
    hover_ = hover;
    update();
}

} // namespace lumaret

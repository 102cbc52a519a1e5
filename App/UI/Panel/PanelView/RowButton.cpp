/*
 * A full-width clickable row: it calls its stored action on each click, tracks the pointer for its
 * hover highlight, and lets Return click it through the shared helper.
 */
#include "App/UI/Panel/PanelView/RowButton.h"

#include "App/UI/Settings/Components/ReturnClicks.h"

#include <QEvent>
#include <QKeyEvent>

namespace lumaret {

RowButton::RowButton(std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), action_(std::move(action)) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    // The action may be empty, and a click is then ignored.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_)
            action_();
    });
}

bool RowButton::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
        // Plain and hover enter events both land here. setHover ignores a repeat, so getting both
        // repaints only once.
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
    // When the helper reports it took the key, the base class never sees it; otherwise the base
    // class handles it, Space included.
    if (!clickOnReturn(*this, event))
        QAbstractButton::keyPressEvent(event);
}

void RowButton::setHover(bool hover) {
    if (hover_ == hover)
        return;
    hover_ = hover;
    update();
}

} // namespace lumaret

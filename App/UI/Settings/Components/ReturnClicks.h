#pragma once

#include <QAbstractButton>
#include <QKeyEvent>

namespace lumaret {

// Return or Enter without a modifier clicks `button`, as Space does; true when
// the key was taken. For a button's keyPressEvent, before its base class's.
inline bool clickOnReturn(QAbstractButton& button, QKeyEvent* event) {
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) ||
        (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    event->accept();
    button.click();
    return true;
}

} // namespace lumaret

/*
 * Filters every application event for the first paint of a window of the given class, then queues
 * `then`. A delayed call queued at construction runs `then` instead when no paint has come first.
 */
#include "App/UI/TrayPaintWatch.h"

#include "Platform/Dispatch/DispatchQueue.h"

#include <QCoreApplication>
#include <QEvent>

namespace lumaret {

TrayPaintWatch::TrayPaintWatch(std::function<void()> then, const char* windowClass)
    : then_(std::move(then)), windowClass_(windowClass) {
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->installEventFilter(this);
    // Without the watch, the call still comes, once.
    DispatchQueue::main().asyncAfter(patience, [state = state_, then = then_] {
        // The shared state lets the first of paint and timeout win; gone means the watch was
        // destroyed.
        if (*state != State::waiting)
            return;
        *state = State::fired;
        then();
    });
}

TrayPaintWatch::~TrayPaintWatch() {
    *state_ = State::gone;
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
}

bool TrayPaintWatch::eventFilter(QObject* watched, QEvent* event) {
    if (*state_ == State::waiting && event->type() == QEvent::Paint &&
        watched->inherits(windowClass_))
        fire();
    return false;
}

void TrayPaintWatch::fire() {
    *state_ = State::fired;
    // After the drawing under way has reached the screen.
    DispatchQueue::main().async([state = state_, then = then_] {
        // This checks for gone, not waiting, because the state is already fired here.
        if (*state != State::gone)
            then();
    });
}

} // namespace lumaret

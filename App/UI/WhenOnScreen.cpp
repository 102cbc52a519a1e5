/*
 * Runs a callback once its window is exposed, through a child watcher that filters the window's
 * expose events, with a delayed call after `limit` seconds as the fallback. Both paths call one
 * shared wrapper that empties the callback on first use, so whichever comes second does nothing.
 */
#include "App/UI/WhenOnScreen.h"

#include "Platform/Dispatch/DispatchQueue.h"

#include <QEvent>
#include <QPointer>
#include <QWindow>

#include <memory>
#include <utility>

namespace lumaret {

namespace {

// Waits for its window's first expose, then runs its action and goes.
class ExposeWatch final : public QObject {
public:
    ExposeWatch(QWindow& window, std::function<void()> action)
        : QObject(&window), action_(std::move(action)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            action_();
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> action_;
};

} // namespace

void whenOnScreen(QWindow& window, double limit, std::function<void()> then) {
    const auto pending = std::make_shared<std::function<void()>>(std::move(then));
    const auto once = [pending] {
        if (*pending)
            std::exchange(*pending, nullptr)();
    };
    if (window.isExposed()) {
        once();
        return;
    }
    QPointer<ExposeWatch> watch = new ExposeWatch(window, once);
    DispatchQueue::main().asyncAfter(limit, [once, watch] {
        // The watch may already be gone with its window.
        if (watch)
            watch->deleteLater();
        once();
    });
}

} // namespace lumaret

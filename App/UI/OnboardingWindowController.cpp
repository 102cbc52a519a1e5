#include "App/UI/OnboardingWindowController.h"

#include "App/UI/OnboardingModel.h"
#include "App/UI/OnboardingView.h"
#include "App/UI/WindowFit.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace lumaret {

OnboardingWindowController::OnboardingWindowController(bool)
    : availableArea([](const QScreen& screen) { return screen.availableGeometry(); }),
      model_(std::make_unique<OnboardingModel>()) {
    model_->permissionChanged();
    auto* window = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                            Qt::WindowCloseButtonHint);
    window->setWindowTitle(QStringLiteral("Welcome to Lumaret"));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new OnboardingView(*model_, window);
    layout->addWidget(view_);
    window_ = window;
    window->installEventFilter(this);

    // The window's own keys: no dialog is underneath to supply them.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        connect(new QShortcut(QKeySequence(key), window), &QShortcut::activated, view_,
                &OnboardingView::pressDefault);
    }
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), window), &QShortcut::activated, view_,
            &OnboardingView::pressCancel);
    connect(view_, &OnboardingView::contentChanged, this, &OnboardingWindowController::fitWindow);

    model_->close = [weak = QPointer<QWidget>(window)] {
        if (weak)
            weak->close();
    };
    fitWindow();
}

OnboardingWindowController::~OnboardingWindowController() {
    if (window_)
        window_->removeEventFilter(this);
    delete window_.data();
}

QScreen* OnboardingWindowController::screen() const {
    if (window_ && window_->isVisible() && window_->screen() != nullptr)
        return window_->screen();
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

QMargins OnboardingWindowController::frameMargins() {
    // Known once the window manager has framed the window; the last known
    // frame stands in before that.
    const QRect inner = window_->geometry();
    const QRect outer = window_->frameGeometry();
    if (window_->isVisible() && outer != inner)
        frame_ = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                          outer.right() - inner.right(), outer.bottom() - inner.bottom());
    return frame_;
}

void OnboardingWindowController::fitWindow() {
    if (!window_)
        return;
    QScreen* where = screen();
    const QMargins frame = frameMargins();
    const QRect area = where != nullptr ? availableArea(*where) : QRect();
    const int wanted = view_->fittingHeight();
    const int height = area.isEmpty() ? wanted : WindowFit::height(wanted, area, frame);
    view_->setScrolling(height < wanted);
    if (window_->size() != QSize(OnboardingView::width, height))
        window_->setFixedSize(OnboardingView::width, height);
    if (window_->isVisible() && !area.isEmpty()) {
        const QPoint topLeft = WindowFit::place(window_->size(), frame, area, false,
                                                window_->frameGeometry().topLeft());
        if (topLeft != window_->frameGeometry().topLeft())
            window_->move(topLeft);
    }
}

void OnboardingWindowController::show() {
    ++shows_;
    model_->permissionChanged();
    model_->startWatching();
    if (!window_)
        return;
    view_->showAgain();
    if (!window_->isVisible()) {
        fitWindow();
        if (QScreen* where = screen())
            window_->move(
                WindowFit::place(window_->size(), frameMargins(), availableArea(*where), true));
        // The frame is known only once the window manager has put it on: the
        // window is fitted again then.
        framing_ = true;
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void OnboardingWindowController::windowWillClose() {
    const bool wasOpen = window_ && window_->isVisible();
    model_->stopWatching();
    if (wasOpen && onClosed)
        onClosed();
}

bool OnboardingWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Close)
        windowWillClose();
    // Only until the frame is known: later moves are the user's.
    if (watched == window_ && framing_ &&
        (event->type() == QEvent::Move || event->type() == QEvent::Show)) {
        QTimer::singleShot(0, this, [this] {
            if (!framing_ || !window_ || !window_->isVisible())
                return;
            if (window_->frameGeometry() != window_->geometry())
                framing_ = false;
            fitWindow();
        });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace lumaret

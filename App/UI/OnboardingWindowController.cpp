#include "App/UI/OnboardingWindowController.h"

#include "App/UI/OnboardingModel.h"
#include "App/UI/OnboardingView.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace lumaret {

OnboardingWindowController::OnboardingWindowController(bool)
    : model_(std::make_unique<OnboardingModel>()) {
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

void OnboardingWindowController::fitWindow() {
    if (window_)
        window_->setFixedSize(OnboardingView::width, view_->fittingHeight());
}

void OnboardingWindowController::show() {
    ++shows_;
    model_->permissionChanged();
    model_->startWatching();
    if (!window_)
        return;
    view_->showAgain();
    if (!window_->isVisible()) {
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (screen == nullptr)
            screen = QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            QRect frame(QPoint(), window_->size());
            frame.moveCenter(screen->availableGeometry().center());
            window_->move(frame.topLeft());
        }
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
    return QObject::eventFilter(watched, event);
}

} // namespace lumaret

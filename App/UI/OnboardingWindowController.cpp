/*
 * Builds a titled welcome window around an OnboardingView and its model. It routes Return, Enter
 * and Esc to the view, and sizes the window through fitWindow whenever the content changes,
 * placement asks, or it is shown. show refreshes the model and starts its watch; the Close event,
 * caught by the event filter, stops the watch and calls onClosed. The window is hidden rather than
 * deleted on close, so later shows reuse it until the controller deletes it.
 */
#include "App/UI/OnboardingWindowController.h"

#include "App/UI/OnboardingModel.h"
#include "App/UI/OnboardingView.h"
#include "App/UI/WindowFit.h"
#include "App/UI/WindowPlacement.h"
#include "Platform/Compositing/WindowActivation.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace lumaret {

OnboardingWindowController::OnboardingWindowController(bool)
    : availableArea([](const QScreen& screen) { return screen.availableGeometry(); }),
      model_(std::make_unique<OnboardingModel>()) {
    // Reads the real state before the view exists, so its first sync does not show the default
    // "both missing" state.
    model_->permissionChanged();
    auto* window = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                            Qt::WindowCloseButtonHint);
    window->setWindowTitle(QStringLiteral("Welcome to Lumaret"));
    // Closing only hides the window, so show can bring the same one back.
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
    connect(view_, &OnboardingView::contentChanged, this, [this] { fitWindow(false); });
    // Centred as it maps and again once the window manager says its frame,
    // unless the user has moved it by then.
    WindowPlacement::shared().setPlacer(*window, [this] { fitWindow(true); });

    // Through the QPointer, close does nothing once the window has been deleted.
    model_->close = [weak = QPointer<QWidget>(window)] {
        if (weak)
            weak->close();
    };
    fitWindow(false);
}

OnboardingWindowController::~OnboardingWindowController() {
    if (window_)
        window_->removeEventFilter(this);
    delete window_.data();
}

QScreen* OnboardingWindowController::screen() const {
    // Uses the visible window's own screen; otherwise the screen under the pointer; otherwise the
    // primary screen.
    if (window_ && window_->isVisible() && window_->screen() != nullptr)
        return window_->screen();
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

void OnboardingWindowController::fitWindow(bool placing) {
    if (!window_)
        return;
    WindowPlacement& placement = WindowPlacement::shared();
    QScreen* where = screen();
    const QMargins frame = placement.frame(*window_);
    const QRect area = where != nullptr ? availableArea(*where) : QRect();
    const int wanted = view_->fittingHeight();
    // With no known area, the window takes the content's full height and never scrolls.
    const int height = area.isEmpty() ? wanted : WindowFit::height(wanted, area, frame);
    // Scrolling is on only when the screen cut the height below what the content wants.
    view_->setScrolling(height < wanted);
    // Skipped when the size is unchanged, avoiding a redundant resize.
    if (window_->size() != QSize(OnboardingView::width, height))
        window_->setFixedSize(OnboardingView::width, height);
    // A hidden window is positioned only when being placed.
    if (area.isEmpty() || !(placing || window_->isVisible()))
        return;
    // Centres only while placing, and only if placement still considers the position its own, i.e.
    // the user has not moved it.
    const bool centre = placing && placement.isOurs(*window_);
    // The size just set: the window manager's word on an earlier one may
    // still stand in the geometry.
    const QRect window(window_->geometry().topLeft(), QSize(OnboardingView::width, height));
    placement.setGeometry(*window_, WindowFit::inside(window, frame, area, centre));
}

void OnboardingWindowController::show() {
    // Counts every call, even one made without a window.
    ++shows_;
    model_->permissionChanged();
    model_->startWatching();
    if (!window_)
        return;
    view_->showAgain();
    // Centred on the screen under the pointer; placed again as it maps.
    if (!window_->isVisible())
        fitWindow(true);
    window_->show();
    // Fitted again once its layout has settled on the screen (a scroll bar
    // gone rewraps the text).
    QTimer::singleShot(0, this, [this] {
        // The window may have closed or gone before this deferred call runs.
        if (window_ && window_->isVisible())
            fitWindow(true);
    });
    window_->raise();
    window_->activateWindow();
}

bool OnboardingWindowController::bringForward(const std::string& activationToken,
                                              std::optional<std::uint32_t> userTime) {
    // Needs a visible window with a native handle to activate.
    if (!isOpen() || window_->windowHandle() == nullptr)
        return false;
    WindowActivation::shared().activate(*window_->windowHandle(), activationToken, userTime);
    return true;
}

void OnboardingWindowController::windowWillClose() {
    // Taken before stopping the watch; onClosed fires only for a Close of a visible window, so
    // closing an already hidden one reports nothing.
    const bool wasOpen = window_ && window_->isVisible();
    model_->stopWatching();
    if (wasOpen && onClosed)
        onClosed();
}

bool OnboardingWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Close)
        windowWillClose();
    // The base result is returned, so the Close event still goes through.
    return QObject::eventFilter(watched, event);
}

} // namespace lumaret

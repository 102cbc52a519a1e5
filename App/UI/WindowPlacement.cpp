#include "App/UI/WindowPlacement.h"

#include "App/UI/WindowFit.h"
#include "Platform/Compositing/WindowFrame.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace lumaret {

namespace {

// The native window of `window` as it is now: the toolkit may make it anew
// (a change of window flags does), so it is never remembered.
std::optional<std::uint64_t> nativeId(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    if (handle == nullptr || handle->handle() == nullptr)
        return std::nullopt;
    return static_cast<std::uint64_t>(handle->winId());
}

// The top-level widget whose native window is `window`, if any.
QWidget* widgetOf(const QWindow* window) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window)
            return widget;
    }
    return nullptr;
}

} // namespace

WindowPlacement& WindowPlacement::shared() {
    // Kept for the life of the process, like the windows it places.
    static WindowPlacement* const placement = new WindowPlacement();
    return *placement;
}

WindowPlacement::WindowPlacement()
    : availableArea([](const QScreen& screen) { return screen.availableGeometry(); }) {
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->installEventFilter(this);
}

WindowPlacement::~WindowPlacement() {
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
}

WindowFrame& WindowPlacement::frames() {
    // Tests install frames of their own one after another: follow the one in place.
    auto current = WindowFrame::shared();
    if (current != frames_) {
        // Another window manager's word: the frames known so far are not its.
        lastFrame_.reset();
        for (auto& [window, known] : windows_)
            known.frame.reset();
        frames_ = std::move(current);
        changed_ = frames_->onChange([this](std::uint64_t id) { frameChanged(id); });
    }
    return *frames_;
}

WindowPlacement::Entry& WindowPlacement::entry(const QWidget& window) {
    const auto found = windows_.find(&window);
    if (found != windows_.end())
        return found->second;
    connect(&window, &QObject::destroyed, this, [this, key = &window] { windows_.erase(key); });
    return windows_[&window];
}

bool WindowPlacement::isFramed(const QWidget& window) {
    if (!window.isWindow())
        return false;
    const Qt::WindowFlags flags = window.windowFlags();
    const Qt::WindowType type = window.windowType();
    return (type == Qt::Window || type == Qt::Dialog) &&
           !(flags & (Qt::FramelessWindowHint | Qt::BypassWindowManagerHint |
                      Qt::X11BypassWindowManagerHint));
}

void WindowPlacement::setPlacer(QWidget& window, std::function<void()> placer) {
    entry(window).placer = std::move(placer);
}

QMargins WindowPlacement::frame(const QWidget& window) {
    if (!isFramed(window))
        return {};
    Entry& known = entry(window);
    if (const auto id = nativeId(window)) {
        const QWindow& handle = *window.windowHandle();
        if (const auto extents = frames().extents(*id)) {
            const QMargins pixels(extents->left, extents->top, extents->right, extents->bottom);
            known.frame = WindowFit::inPoints(pixels, handle.devicePixelRatio());
            lastFrame_ = known.frame;
        } else if (const QMargins toolkit = handle.frameMargins();
                   !frames().tellsFrames() && !toolkit.isNull()) {
            // Where the display server has no word for it (a compositor's
            // or the toolkit's own decorations), the toolkit's.
            known.frame = toolkit;
            lastFrame_ = known.frame;
        }
    }
    return known.frame.value_or(lastFrame_.value_or(QMargins()));
}

void WindowPlacement::setGeometry(QWidget& window, const QRect& rect) {
    entry(window).placed = rect;
    if (window.geometry() != rect)
        window.setGeometry(rect);
}

bool WindowPlacement::isOurs(const QWidget& window) const {
    const auto found = windows_.find(&window);
    return found == windows_.end() || !found->second.placed ||
           *found->second.placed == window.geometry();
}

void WindowPlacement::keepInside(QWidget& window) {
    keepInside(window, window.geometry());
}

void WindowPlacement::keepInside(QWidget& window, const QRect& from) {
    QScreen* screen = window.screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = availableArea(*screen);
    if (area.isEmpty())
        return;
    const QRect target = WindowFit::inside(from, frame(window), area, false);
    if (target != window.geometry())
        setGeometry(window, target);
}

void WindowPlacement::place(QWidget& window) {
    const auto found = windows_.find(&window);
    if (found != windows_.end() && found->second.placer) {
        // A copy: the placer may replace itself.
        const auto placer = found->second.placer;
        placer();
        return;
    }
    keepInside(window);
}

void WindowPlacement::frameChanged(std::uint64_t id) {
    for (auto& [window, known] : windows_) {
        auto* widget = const_cast<QWidget*>(window);
        if (!widget->isVisible() || !isFramed(*widget) || nativeId(*widget) != id)
            continue;
        if (!known.settled) {
            // The first word since the window was shown: a window manager
            // may have put the window somewhere of its own as it mapped it,
            // before the user could move it. Placed as it was meant to be.
            known.settled = true;
            if (!known.placer && known.placed) {
                keepInside(*widget, *known.placed);
                return;
            }
            known.placed.reset();
        }
        place(*widget);
        return;
    }
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    // The native window's show event comes once the widget has shown (a
    // dialog has put itself over its parent by then) and before the window
    // maps: the last moment to ask for the frame and to place the window
    // where it first appears.
    if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWindowType())
        return false;
    QWidget* window = widgetOf(static_cast<QWindow*>(watched));
    if (window == nullptr || !isFramed(*window))
        return false;
    WindowFrame& source = frames();
    Entry& known = entry(*window);
    known.placed.reset();
    known.settled = false;
    // Asked ahead only for a window that places itself while no frame is
    // known at all: a window manager asked about a window's frame before it
    // maps may then place the window itself (openbox does, now and then), so
    // a dialog goes where the toolkit puts it over its parent, and every
    // later window takes the frame of the one before until its own is said.
    if (const auto id = nativeId(*window); id && known.placer && !known.frame && !lastFrame_)
        source.request(*id);
    place(*window);
    // Where it was meant to be, should the window manager put it elsewhere.
    if (!known.placed)
        known.placed = window->geometry();
    return false;
}

} // namespace lumaret

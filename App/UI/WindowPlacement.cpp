#include "App/UI/WindowPlacement.h"

#include "App/UI/WindowFit.h"
#include "Platform/Compositing/WindowFrame.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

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
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
            watch(*screen);
            areaChanged();
        });
        connect(application, &QGuiApplication::screenRemoved, this, &WindowPlacement::areaChanged);
        for (QScreen* screen : QGuiApplication::screens())
            watch(*screen);
    }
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
        } else if (!frames().tellsFrames()) {
            // Where the display server has no word for it (a compositor's
            // or the toolkit's own decorations), the toolkit's.
            if (const QMargins toolkit = handle.frameMargins(); !toolkit.isNull()) {
                known.frame = toolkit;
                lastFrame_ = known.frame;
            }
        }
    }
    return known.frame.value_or(lastFrame_.value_or(QMargins()));
}

void WindowPlacement::setGeometry(QWidget& window, const QRect& rect) {
    remember(entry(window), rect);
    if (window.geometry() != rect)
        window.setGeometry(rect);
}

bool WindowPlacement::isOurs(const QWidget& window) const {
    const auto found = windows_.find(&window);
    if (found == windows_.end() || found->second.placed.empty())
        return true;
    // Moved, not resized: the window manager may hold a size of its own.
    const QPoint at = window.geometry().topLeft();
    const std::vector<QRect>& placed = found->second.placed;
    return std::any_of(placed.begin(), placed.end(),
                       [at](const QRect& rect) { return rect.topLeft() == at; });
}

void WindowPlacement::remember(Entry& known, const QRect& rect) {
    std::vector<QRect>& placed = known.placed;
    if (!placed.empty() && placed.back() == rect)
        return;
    if (placed.size() == placesKept)
        placed.erase(placed.begin());
    placed.push_back(rect);
}

void WindowPlacement::keepInside(QWidget& window) {
    keepInside(window, window.geometry());
}

std::optional<QRect> WindowPlacement::areaOf(const QWidget& window) const {
    QScreen* screen = window.screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return std::nullopt;
    const QRect area = availableArea(*screen);
    if (area.isEmpty())
        return std::nullopt;
    return area;
}

void WindowPlacement::keepInside(QWidget& window, const QRect& from) {
    const auto area = areaOf(window);
    if (!area)
        return;
    const QRect target = WindowFit::inside(from, frame(window), *area, false);
    if (target != window.geometry())
        setGeometry(window, target);
}

void WindowPlacement::keepReachable(QWidget& window) {
    const auto area = areaOf(window);
    if (!area)
        return;
    const QRect target = WindowFit::reachable(window.geometry(), frame(window), *area, grip);
    // Not a place of ours: the window stays where the user has it.
    if (target != window.geometry())
        window.setGeometry(target);
}

void WindowPlacement::place(QWidget& window) {
    const auto found = windows_.find(&window);
    if (found != windows_.end() && found->second.placer) {
        // A copy: the placer may replace itself.
        const auto placer = found->second.placer;
        placer();
    } else {
        keepInside(window);
    }
    // Left where it was by its rule: that is where it is meant to be.
    if (const auto placed = windows_.find(&window);
        placed != windows_.end() && placed->second.placed.empty())
        remember(placed->second, window.geometry());
}

void WindowPlacement::placeAsMeant(QWidget& window, Entry& known) {
    if (!known.placer && !known.placed.empty()) {
        keepInside(window, known.placed.back());
        return;
    }
    // Where the window manager put it is no choice of the user's.
    remember(known, window.geometry());
    place(window);
}

void WindowPlacement::frameChanged(std::uint64_t id) {
    // Only marked here: a peer may rewrite the frame as fast as the server
    // lets it, and each reading and placing costs round trips.
    for (auto& [window, known] : windows_) {
        if (nativeId(*window) == id) {
            known.frameChanged = true;
            followLater();
            return;
        }
    }
}

void WindowPlacement::areaChanged() {
    areaChanged_ = true;
    followLater();
}

void WindowPlacement::watch(QScreen& screen) {
    connect(&screen, &QScreen::availableGeometryChanged, this, &WindowPlacement::areaChanged,
            Qt::UniqueConnection);
    connect(&screen, &QScreen::geometryChanged, this, &WindowPlacement::areaChanged,
            Qt::UniqueConnection);
}

void WindowPlacement::followLater() {
    if (std::exchange(followPending_, true))
        return;
    QMetaObject::invokeMethod(this, &WindowPlacement::follow, Qt::QueuedConnection);
}

void WindowPlacement::follow() {
    followPending_ = false;
    const bool areaChanged = std::exchange(areaChanged_, false);
    struct Due {
        QPointer<QWidget> window;
        bool frameChanged;
        bool mapped;
    };
    // Gathered first: placing one window may show or close another.
    std::vector<Due> due;
    for (auto& [window, known] : windows_) {
        const bool frame = std::exchange(known.frameChanged, false);
        const bool mapped = std::exchange(known.mapped, false);
        if (frame || mapped || areaChanged)
            due.push_back({const_cast<QWidget*>(window), frame, mapped});
    }
    for (const Due& next : due) {
        QWidget* window = next.window;
        if (window == nullptr || !window->isVisible() || !isFramed(*window))
            continue;
        Entry& known = entry(*window);
        if (!known.settled) {
            // Until the window has mapped, where it is may be the window
            // manager's doing as it mapped it (before the user could move
            // it), and its frame may still change: placed as it was meant to be.
            known.settled = next.mapped;
            if (next.frameChanged || areaChanged || !isOurs(*window))
                placeAsMeant(*window, known);
        } else if (next.frameChanged || isOurs(*window)) {
            place(*window);
        } else {
            keepReachable(*window);
        }
    }
}

void WindowPlacement::exposed(const QWindow& handle) {
    if (!handle.isExposed())
        return;
    for (auto& [window, known] : windows_) {
        if (!known.settled && window->windowHandle() == &handle && isFramed(*window)) {
            known.mapped = true;
            followLater();
            return;
        }
    }
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    // Exposed, the window has mapped: the window manager has placed it.
    if (event->type() == QEvent::Expose && watched->isWindowType()) {
        exposed(*static_cast<QWindow*>(watched));
        return false;
    }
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
    known.placed.clear();
    known.settled = false;
    // Placed now for this showing: what was said before it is old.
    known.frameChanged = false;
    known.mapped = false;
    // Asked ahead only for a window that places itself while no frame is
    // known at all: a window manager asked about a window's frame before it
    // maps may then place the window itself (openbox does, now and then), so
    // a dialog goes where the toolkit puts it over its parent, and every
    // later window takes the frame of the one before until its own is said.
    if (const auto id = nativeId(*window); id && known.placer && !known.frame && !lastFrame_)
        source.request(*id);
    place(*window);
    return false;
}

} // namespace lumaret

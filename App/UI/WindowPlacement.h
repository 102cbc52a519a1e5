#pragma once

#include "Kit/Published.h"

#include <QMargins>
#include <QObject>
#include <QRect>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QScreen;
class QWidget;

namespace lumaret {

class WindowFrame;

// Where every top-level window of ours that the window manager frames goes
// (the welcome window, the panel without a tray, alerts and dialogs): the
// whole frame, title bar included, inside the available area of the window's
// screen. The frame is asked for just before the window maps and the window
// is placed then with the best frame known (its own, else the one the window
// manager last gave a window of ours); it is placed again whenever the window
// manager says or changes its frame, however late that comes. A window may
// decide its place itself (a placer); any other is kept where the toolkit put
// it, moved the least that brings the frame inside. Frameless windows (the
// tray's panel, menus, the heads-up display) are left alone. Main thread only.
class WindowPlacement final : public QObject {
    Q_OBJECT
public:
    static WindowPlacement& shared();

    WindowPlacement();
    ~WindowPlacement() override;
    WindowPlacement(const WindowPlacement&) = delete;
    WindowPlacement& operator=(const WindowPlacement&) = delete;

    // `window` places itself: `placer` runs as the window is about to map and
    // whenever its frame changes, and reads `frame` and `isOurs`.
    void setPlacer(QWidget& window, std::function<void()> placer);
    // The frame around `window` in its own pixels: the window manager's word
    // on it, else the toolkit's, else the last known (a window manager may
    // take its word back while the window is hidden), else the frame of the
    // window of ours framed last, else none.
    QMargins frame(const QWidget& window);
    // Puts the window's own rectangle (without the frame) at `rect`.
    void setGeometry(QWidget& window, const QRect& rect);
    // The window is where it was last put in this showing, or not yet put:
    // the user has not moved it.
    bool isOurs(const QWidget& window) const;
    // The whole frame inside the available area, moved the least.
    void keepInside(QWidget& window);

    // Whether the window manager frames `window`.
    static bool isFramed(const QWidget& window);
    // The part of a screen that windows may take: its available geometry
    // unless replaced (tests).
    std::function<QRect(const QScreen&)> availableArea;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        std::function<void()> placer;
        std::optional<QMargins> frame;
        std::optional<QRect> placed;
        // The window manager has said its frame since the window was shown.
        bool settled = false;
    };
    void keepInside(QWidget& window, const QRect& from);
    Entry& entry(const QWidget& window);
    void place(QWidget& window);
    void frameChanged(std::uint64_t id);
    WindowFrame& frames();

    std::map<const QWidget*, Entry> windows_;
    std::shared_ptr<WindowFrame> frames_;
    Subscription changed_;
    std::optional<QMargins> lastFrame_;
};

} // namespace lumaret

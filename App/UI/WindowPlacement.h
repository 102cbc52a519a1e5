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
#include <vector>

class QScreen;
class QWidget;
class QWindow;

namespace lumaret {

class WindowFrame;

// Where every top-level window of ours that the window manager frames goes
// (the welcome window, the panel without a tray, alerts and dialogs): the
// whole frame, title bar included, inside the available area of the window's
// screen. The frame is asked for just before the window maps and the window
// is placed then with the best frame known (its own, else the one the window
// manager last gave a window of ours); it is placed again whenever the window
// manager says or changes its frame, however late that comes, and whenever a
// screen's available area changes (a dock comes, moves or goes; a screen is
// added, removed or resized). A window may decide its place itself (a
// placer); any other is kept where the toolkit put it, moved the least that
// brings the frame inside. One the user has moved stays where the user put
// it when the area changes, moved only as far as keeps its title bar within
// reach. Changes fold: however many come in one turn of the event loop, each
// window's frame is read and the window placed at most once, in the next.
// Frameless windows (the tray's panel, menus, the heads-up display) are left
// alone. Main thread only.
class WindowPlacement final : public QObject {
    Q_OBJECT
public:
    // At least this much of the title bar of a window the user moved stays
    // inside the area, for the pointer to take hold of.
    static constexpr int grip = 64;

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
    // The window is where it was put in this showing (at one of the last few
    // places: the window manager's word on an earlier one may still be on its
    // way), or not yet put: the user has not moved it.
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
        // Where it was put in this showing, the latest last.
        std::vector<QRect> placed;
        // The window manager has mapped the window since it was shown: where it
        // is, is no longer the window manager's placing.
        bool settled = false;
        // Since the window was last placed, the window manager changed its frame...
        bool frameChanged = false;
        // ...or mapped it.
        bool mapped = false;
    };
    // How many of the latest places are kept.
    static constexpr std::size_t placesKept = 8;
    std::optional<QRect> areaOf(const QWidget& window) const;
    void keepInside(QWidget& window, const QRect& from);
    void keepReachable(QWidget& window);
    Entry& entry(const QWidget& window);
    static void remember(Entry& known, const QRect& rect);
    void place(QWidget& window);
    // By its own rule, from where it was meant to be.
    void placeAsMeant(QWidget& window, Entry& known);
    void frameChanged(std::uint64_t id);
    void exposed(const QWindow& handle);
    void areaChanged();
    void watch(QScreen& screen);
    void followLater();
    void follow();
    WindowFrame& frames();

    std::map<const QWidget*, Entry> windows_;
    std::shared_ptr<WindowFrame> frames_;
    Subscription changed_;
    std::optional<QMargins> lastFrame_;
    // A screen's available area changed since the windows were last placed.
    bool areaChanged_ = false;
    // follow() is due in the next turn of the event loop.
    bool followPending_ = false;
};

} // namespace lumaret

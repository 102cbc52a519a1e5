#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

namespace lumaret {

// Where a titled window whose content wants some height goes on a screen:
// with the window manager's frame counted, it is never taller than the
// screen's available area and lies wholly inside it. Values in, values out.
struct WindowFit {
    WindowFit() = delete;

    // The window's own height (without the frame) for content that wants
    // `wanted`, in `area` with a frame of `frame` (zero while unknown).
    static int height(int wanted, const QRect& area, const QMargins& frame);
    // The frame's top-left for a window of `size` (without the frame): centred
    // in `area` when `centre`, else `frameTopLeft` moved the least that puts
    // the whole frame inside `area` (at the area's top or left where it is
    // too big).
    static QPoint place(QSize size, const QMargins& frame, const QRect& area, bool centre,
                        QPoint frameTopLeft = {});
    // The window's own rectangle `window` (without the frame) put where its
    // whole frame lies inside `area`: centred when `centre`, else moved the
    // least from where it is.
    static QRect inside(const QRect& window, const QMargins& frame, const QRect& area, bool centre);
    // The window's own rectangle `window` moved the least that keeps it within
    // the pointer's reach in `area`: its title bar (the frame's top) inside
    // the area from top to bottom, and at least `grip` of its width inside
    // (all of it when narrower). Where the area is too small, its top wins.
    static QRect reachable(const QRect& window, const QMargins& frame, const QRect& area, int grip);
    // A frame of the display server's pixels in the window's pixels, at
    // `ratio` of the one to the other: whole ones, never fewer than it covers.
    static QMargins inPoints(const QMargins& pixels, double ratio);
};

} // namespace lumaret

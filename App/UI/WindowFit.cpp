/*
 * Pure geometry for a framed window: it caps heights by the room the frame leaves, clamps the
 * frame's outer rectangle into the area, and rescales frame sizes by the pixel ratio.
 */
#include "App/UI/WindowFit.h"

#include <algorithm>
#include <cmath>

namespace lumaret {

int WindowFit::height(int wanted, const QRect& area, const QMargins& frame) {
    // Example: an area 1000 high with a frame of 30 top and 5 bottom leaves 965, so wanted 1200
    // gives 965; a negative room gives 0.
    const int room = area.height() - frame.top() - frame.bottom();
    return std::max(0, std::min(wanted, room));
}

QPoint WindowFit::place(QSize size, const QMargins& frame, const QRect& area, bool centre,
                        QPoint frameTopLeft) {
    QRect outer(frameTopLeft, size.grownBy(frame));
    if (centre)
        outer.moveCenter(area.center());
    // The top and left edges win where the frame is larger than the area: the
    // title bar and the content's start stay reachable.
    outer.moveRight(std::min(outer.right(), area.right()));
    outer.moveBottom(std::min(outer.bottom(), area.bottom()));
    outer.moveLeft(std::max(outer.left(), area.left()));
    outer.moveTop(std::max(outer.top(), area.top()));
    return outer.topLeft();
}

QRect WindowFit::inside(const QRect& window, const QMargins& frame, const QRect& area,
                        bool centre) {
    const QPoint corner(frame.left(), frame.top());
    const QPoint topLeft = place(window.size(), frame, area, centre, window.topLeft() - corner);
    return QRect(topLeft + corner, window.size());
}

QRect WindowFit::reachable(const QRect& window, const QMargins& frame, const QRect& area,
                           int grip) {
    QRect outer = window.marginsAdded(frame);
    const int bar = std::max(1, frame.top());
    const int width = std::min(grip, outer.width());
    // The title bar is pulled up into the area; the top clamp after it wins when the area is too
    // short.
    outer.moveTop(std::min(outer.top(), area.bottom() + 1 - bar));
    outer.moveTop(std::max(outer.top(), area.top()));
    // Keeps `width` columns inside from the left, then from the right; the right-hand rule,
    // applied last, wins.
    outer.moveRight(std::max(outer.right(), area.left() + width - 1));
    outer.moveLeft(std::min(outer.left(), area.right() + 1 - width));
    return outer.marginsRemoved(frame);
}

QMargins WindowFit::inPoints(const QMargins& pixels, double ratio) {
    const double scale = std::max(1e-3, ratio);
    // The small allowance keeps a side that divides evenly from gaining a point.
    const auto side = [scale](int value) {
        // Example: 3 pixels at ratio 1.5 give ceil(2 - 1e-6) = 2, while 4 give ceil(2.67) = 3.
        return static_cast<int>(std::ceil(value / scale - 1e-6));
    };
    return QMargins(side(pixels.left()), side(pixels.top()), side(pixels.right()),
                    side(pixels.bottom()));
}

} // namespace lumaret

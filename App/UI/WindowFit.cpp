#include "App/UI/WindowFit.h"

#include <algorithm>

namespace lumaret {

int WindowFit::height(int wanted, const QRect& area, const QMargins& frame) {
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

} // namespace lumaret

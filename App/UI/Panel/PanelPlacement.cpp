#include "App/UI/Panel/PanelPlacement.h"

#include <algorithm>
#include <cmath>

namespace lumaret {

namespace {

// Whole pixels: the width stays exact, the height grows to cover the page.
QRect integral(const QRectF& rect) {
    const int left = static_cast<int>(std::lround(rect.left()));
    const int top = static_cast<int>(std::floor(rect.top()));
    const int bottom = static_cast<int>(std::ceil(rect.top() + rect.height()));
    return QRect(left, top, static_cast<int>(std::lround(rect.width())), bottom - top);
}

} // namespace

std::optional<PanelPlacement::Result> PanelPlacement::place(const Input& input) {
    if (!input.screen)
        return std::nullopt;
    // The window's own area has the screen less the frame around it.
    const QRectF frame = input.screen->frame.marginsRemoved(input.windowFrame);
    const QRectF visible = input.screen->available.marginsRemoved(input.windowFrame);
    std::optional<QRectF> anchor = input.anchor;
    if (anchor && anchor->isEmpty())
        anchor.reset();

    const double visibleBottom = visible.top() + visible.height();
    const bool above = anchor && anchor->center().y() > visible.center().y();
    double available = 0;
    double top = 0;
    if (above) {
        const double bottomY = anchor->top() - gap;
        available = bottomY - visible.top() - gap;
        top = bottomY - std::min(available, input.contentHeight);
    } else {
        top = (anchor ? anchor->top() + anchor->height() : visible.top()) + gap;
        available = visibleBottom - top - gap;
    }
    const double height = std::max(0.0, std::min(available, input.contentHeight));

    double x = anchor ? anchor->center().x() - width / 2.0
                      : visible.left() + visible.width() - width - gap;
    // Horizontal limits by the whole screen; on a screen too narrow for both,
    // the right-hand one wins.
    const double frameRight = frame.left() + frame.width();
    if (x <= frame.left() + gap)
        x = frame.left() + gap;
    x = std::min(x, frameRight - width - gap);

    return Result{integral(QRectF(x, top, width, height)), available};
}

} // namespace lumaret

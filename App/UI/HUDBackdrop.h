#pragma once

#include <QWidget>

namespace lumaret {

// The rounded backdrop of the heads-up display's box: the palette's window
// colour, nearly opaque (no blur behind windows here), so the palette's
// foreground reads on it in light and dark themes alike. Where no compositor
// blends the window, it fills its whole rectangle opaquely, and the window is
// cut to shape() instead: a clear pixel would show black there.
class HUDBackdrop final : public QWidget {
public:
    static constexpr qreal radius = 24;
    static constexpr qreal opacity = 0.94;

    explicit HUDBackdrop(QWidget* parent = nullptr);

    void setOpaque(bool opaque);
    bool isOpaque() const { return opaque_; }

    // The rounded box with its frame at `frame`, as whole pixels.
    static QRegion shape(const QRect& frame);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool opaque_ = false;
};

} // namespace lumaret

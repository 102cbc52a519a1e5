#pragma once

#include <QWidget>

namespace lumaret {

// The rounded backdrop of the heads-up display's box: the palette's window
// colour, nearly opaque (no blur behind windows here), so the palette's
// foreground reads on it in light and dark themes alike.
class HUDBackdrop final : public QWidget {
public:
    static constexpr qreal radius = 24;
    static constexpr qreal opacity = 0.94;

    explicit HUDBackdrop(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace lumaret

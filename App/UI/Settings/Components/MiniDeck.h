#pragma once

#include "App/UI/Settings/Theme/ColorValue.h"
#include "App/UI/Settings/Theme/PadPalette.h"
#include "Kit/Gesture/ActionLayout.h"
#include "Kit/Gesture/Actions.h"
#include "Kit/Gesture/GestureGeometry.h"
#include "Platform/Appearance/Appearance.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <array>
#include <optional>

class QPainter;

namespace lumaret {

// A small picture of the trackpad: its edge bands at the depth of one edge
// width, and every edge that has an action lit in its own colours. Without a
// card width it is a 144 x 90 pt card with the slab and rims; with one, the
// pad alone fitted to that width. Decoration: hidden from accessibility.
class MiniDeck final : public QWidget {
    Q_OBJECT
public:
    static constexpr QSizeF cardSize{144, 90};
    static constexpr double cardRadius = 10;

    // The bounding rectangle of the thumbnail glass, computed once.
    static QRectF padRect();
    // The frame for an optional card width: 144 x 90, or the width by the
    // pad's proportional height to the nearest point.
    static QSizeF frameSize(std::optional<double> cardWidth);

    // How one edge's band is shaded: a colour at three opacities along its axis.
    struct Band {
        ColorValue color;
        double start = 0;  // at the glass edge
        double middle = 0; // at 55 % of the axis
        bool lit = false;
        bool operator==(const Band&) const = default;
    };
    static constexpr double bandMiddleStop = 0.55;

    // What the deck draws, apart from the cached paths.
    struct Look {
        PadPalette palette;
        double scale = 1;          // the drawing's units per point
        double px = 1;             // one device pixel in the drawing's units
        bool card = true;          // a card of its own (no card width)
        std::array<Band, 4> bands; // in Edge order

        static Look make(const ActionLayout& layout, std::optional<double> cardWidth,
                         const Appearance& appearance, double displayScale);
    };

    MiniDeck(EdgeWidth width, ActionLayout layout, std::optional<double> cardWidth = std::nullopt,
             QWidget* parent = nullptr);

    void setWidth(EdgeWidth width);
    void setActionLayout(const ActionLayout& layout);
    EdgeWidth edgeWidth() const { return width_; }

    // Paints the deck into a canvas of `size` at the painter's origin.
    static void paint(QPainter& painter, const QSizeF& size, EdgeWidth width, const Look& look);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EdgeWidth width_;
    ActionLayout layout_;
    std::optional<double> cardWidth_;
};

} // namespace lumaret

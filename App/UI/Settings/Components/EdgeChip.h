#pragma once

#include "App/UI/Settings/Components/ChipPad.h"
#include "App/UI/Settings/Theme/ColorValue.h"
#include "Kit/Gesture/Actions.h"
#include "Platform/Appearance/Appearance.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>

namespace lumaret {

// A 24 x 16 pt picture of the pad with one edge marked: a bar in the edge's
// own gradient when the edge has an action, a dashed ghost outline when it has
// none. Under increased contrast an assigned bar gets a strong one-pixel rim.
// Decoration: hidden from accessibility, takes no clicks.
class EdgeChip final : public QWidget {
    Q_OBJECT
public:
    static constexpr double barThickness = 4;
    static constexpr double sideBarLength = 10; // the left and right edges
    static constexpr double endBarLength = 12;  // the top and bottom edges
    static constexpr double barInset = 2.5;
    static constexpr double ghostLineWidth = 1;
    static constexpr double ghostDash = 2;

    // What the chip draws, in its own 24 x 16 coordinates.
    struct Look {
        ChipPad pad;
        QRectF bar;
        QPointF gradientStart;
        QPointF gradientEnd;
        ColorValue from;
        ColorValue to;
        double fillOpacity = 0; // the gradient bar, with its strong rim
        double strongRimOpacity = 0;
        ColorValue strongRim;
        double ghostOpacity = 0; // the dashed outline
        ColorValue ghost;

        static Look make(Edge edge, bool assigned, const Appearance& appearance,
                         double displayScale);
    };

    EdgeChip(Edge edge, bool assigned, QWidget* parent = nullptr);

    Edge edge() const { return edge_; }
    bool assigned() const { return assigned_; }
    void setAssigned(bool assigned);

    // Draws the chip centred in `frame` at its fixed size.
    static void paint(QPainter& painter, const QRectF& frame, const Look& look);

    QSize sizeHint() const override { return ChipPad::size.toSize(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Edge edge_;
    bool assigned_;
};

} // namespace lumaret

#pragma once

#include "App/UI/Settings/Components/ChipPad.h"
#include "App/UI/Settings/Theme/ColorValue.h"
#include "Kit/Gesture/Actions.h"
#include "Platform/Appearance/Appearance.h"

#include <QRectF>
#include <QWidget>

namespace lumaret {

// A 24 x 16 pt picture of the pad with a dot in one corner: solid when the
// corner has an action, a dashed ghost ring when it has none. Decoration:
// hidden from accessibility, takes no clicks.
class CornerChip final : public QWidget {
    Q_OBJECT
public:
    static constexpr double dotDiameter = 5;
    static constexpr double dotInset = 3;
    static constexpr double ghostLineWidth = 1;
    static constexpr double ghostDash = 1.5;

    // What the chip draws, in its own 24 x 16 coordinates.
    struct Look {
        ChipPad pad;
        QRectF dot;
        ColorValue dotFill;
        double dotOpacity = 0;
        ColorValue ghost;
        double ghostOpacity = 0;

        static Look make(Corner corner, bool assigned, const Appearance& appearance,
                         double displayScale);
    };

    CornerChip(Corner corner, bool assigned, QWidget* parent = nullptr);

    Corner corner() const { return corner_; }
    bool assigned() const { return assigned_; }
    void setAssigned(bool assigned);

    static void paint(QPainter& painter, const QRectF& frame, const Look& look);

    QSize sizeHint() const override { return ChipPad::size.toSize(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Corner corner_;
    bool assigned_;
};

} // namespace lumaret

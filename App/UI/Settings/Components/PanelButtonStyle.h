#pragma once

#include "App/UI/Settings/Theme/ControlSize.h"
#include "Platform/Appearance/Appearance.h"

#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QPainter;

namespace lumaret {

// The panel's own button: its label in a translucent white capsule, brighter
// while pressed, faded while disabled.
struct PanelButtonStyle {
    PanelButtonStyle() = delete;

    // The look of one button in one state.
    struct Capsule {
        int fontPixelSize = 13;
        double sidePadding = 12;
        double height = 24;
        double fillOpacity = 0.25; // of white
        double opacity = 1;        // of the whole button

        bool operator==(const Capsule&) const = default;
    };

    static Capsule capsule(ControlSize size, bool pressed, bool enabled);
    static QFont font(const Capsule& capsule);
    // The label's width plus the room on both sides, by the capsule's height.
    static QSizeF size(const Capsule& capsule, const QString& label);
    // The capsule in `rect`, with continuous ends; also the button's hit shape.
    static QPainterPath shape(const QRectF& rect);
    static void paint(QPainter& painter, const QRectF& rect, const Capsule& capsule,
                      const QString& label, const Appearance& appearance);
};

} // namespace lumaret

#pragma once

#include "App/UI/Settings/Theme/Palette.h"
#include "Platform/Appearance/Appearance.h"

#include <QPainterPath>
#include <QRectF>

class QPainter;
class QWidget;

namespace lumaret {

// The ring that shows which control of ours has the keyboard focus: a stroke
// in the accent colour, which stands out from the window's background and
// from every fill of ours in both appearances. Qt's own controls draw theirs.
struct FocusRing {
    FocusRing() = delete;

    static constexpr double width = 2;
    static constexpr DynamicColor color = Palette::accent;

    // Whether `widget` shows its ring now.
    static bool shows(const QWidget& widget);
    // Strokes the ring inside `outline`: the ring's outer edge is the outline.
    static void paint(QPainter& painter, const QRectF& outline, double radius,
                      const Appearance& appearance);
};

} // namespace lumaret

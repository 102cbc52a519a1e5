#pragma once

#include "Kit/Drawing/TrayInk.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainterPath>
#include <QPointF>

#include <vector>

class QPainter;

namespace lumaret {

// The tray icon, drawn in code: a trackpad seen in perspective with bars
// inside its left, right and front edges. Geometry is in icon points with y
// growing upwards, as the picture was designed; drawing flips it.
struct MenuBarIcon {
    MenuBarIcon() = delete;

    static constexpr double width = 20;
    static constexpr double height = 16;
    static constexpr const char* accessibilityDescription = "Lumaret";
    // The glyph in the icon theme, which hosts that colour symbolic icons for
    // their bar use.
    static constexpr const char* themeName = "lumaret-symbolic";
    // How far the edge of an edged glyph reaches beyond its ink, in points.
    static constexpr double edgeWidth = 1.0;

    // The tray's icon in `ink`, drawn at the size the tray asks for when it
    // asks; `dimmed` while the master switch is off. It also names the theme's
    // glyph.
    static QIcon image(bool dimmed = false, const TrayInk& ink = {TrayInk::black, std::nullopt});
    // One rendering at `scale` device pixels per point, black on transparent
    // (`alpha` scales the ink).
    static QImage render(double scale, double alpha = 1.0);
    // Draws into `painter` in icon points (y up, origin at the bottom left).
    // An `edge`, where valid, is laid around the glyph first.
    static void draw(QPainter& painter, const QColor& ink = Qt::black,
                     const QColor& edge = QColor());
    // A closed path through `points` with each corner rounded; a corner is cut
    // at most halfway along each side.
    static QPainterPath roundedPolygon(const std::vector<QPointF>& points, double radius);
};

} // namespace lumaret

#pragma once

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

    // The tray's icon, drawn at the size the tray asks for when it asks: light
    // ink on a dark tray, dark ink on a light one; `dimmed` while the master
    // switch is off.
    static QIcon image(bool dimmed = false, bool darkTray = false);
    // The glyph's ink on a tray of that darkness.
    static QColor ink(bool darkTray);
    // One rendering at `scale` device pixels per point, black on transparent
    // (`alpha` scales the ink).
    static QImage render(double scale, double alpha = 1.0);
    // Draws into `painter` in icon points (y up, origin at the bottom left).
    static void draw(QPainter& painter, const QColor& ink = Qt::black);
    // A closed path through `points` with each corner rounded; a corner is cut
    // at most halfway along each side.
    static QPainterPath roundedPolygon(const std::vector<QPointF>& points, double radius);
};

} // namespace lumaret

/*
 * Draws the menu bar icon from vector paths: a rounded trapezoid outline and three capsule bars,
 * laid out in y-up coordinates that are flipped onto the painter. roundedPolygon() rounds each
 * corner of a closed polygon with a cubic curve. draw() can first paint a wider halo in an edge
 * colour under the ink. render() rasterises the picture into a transparent image at a given scale
 * and opacity, and image() wraps it in an icon engine.
 */
#include "App/UI/MenuBarIcon.h"

#include "App/UI/MenuBarIconEngine.h"

#include <QPainter>
#include <QPixmap>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace lumaret {

namespace {

constexpr double outlineRadius = 1.9;
constexpr double outlineWidth = 1.3;
constexpr double barThickness = 2.1;
// Half the bar thickness, used both as the capsule's end radius and as its overhang past each end
// point.
constexpr double barEnd = barThickness / 2;
// The fraction of a corner's cut at which its curve's control points sit.
constexpr double controlFraction = 0.55;

struct Bar {
    QPointF start;
    QPointF vector;
};

inline double length(QPointF v) {
    return std::hypot(v.x(), v.y());
}

} // namespace

QPainterPath MenuBarIcon::roundedPolygon(const std::vector<QPointF>& points, double radius) {
    QPainterPath path;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF p = points[i];
        const QPointF prev = points[(i + n - 1) % n];
        const QPointF next = points[(i + 1) % n];
        const double toPrev = length(prev - p);
        const double toNext = length(next - p);
        // Each corner's curve starts and ends `radius` along its two edges, capped at half the
        // edge so neighbouring corners cannot overlap; a zero-length edge gets no cut. For
        // example, radius 1.9 on the 18-long bottom edge cuts 1.9 from each end.
        const QPointF a = p + (prev - p) * (toPrev > 0 ? std::min(radius / toPrev, 0.5) : 0.0);
        const QPointF b = p + (next - p) * (toNext > 0 ? std::min(radius / toNext, 0.5) : 0.0);
        if (i == 0)
            path.moveTo(a);
        else
            path.lineTo(a);
        // The control points sit 55% of the way from each cut point toward the corner.
        path.cubicTo(a + (p - a) * controlFraction, b + (p - b) * controlFraction, b);
    }
    path.closeSubpath();
    return path;
}

void MenuBarIcon::draw(QPainter& painter, const QColor& ink, const QColor& edge) {
    painter.save();
    // The picture's y grows upwards.
    painter.translate(0, height);
    painter.scale(1, -1);
    painter.setRenderHint(QPainter::Antialiasing);

    const QPainterPath outline =
        roundedPolygon({{1.0, 2.2}, {19.0, 2.2}, {16.0, 13.8}, {4.0, 13.8}}, outlineRadius);
    static const Bar bars[] = {
        {{4.648, 5.68}, {1.08, 5.8}},
        {{15.352, 5.68}, {-1.08, 5.8}},
        {{7.6, 4.6}, {4.8, 0}},
    };
    std::vector<QPainterPath> capsules;
    for (const Bar& bar : bars) {
        const double l = length(bar.vector);
        QPainterPath capsule;
        // The capsule is built along the x-axis from the origin, reaching barEnd past both ends,
        // then rotated to the bar's direction and moved to its start.
        capsule.addRoundedRect(QRectF(-barEnd, -barEnd, l + barThickness, barThickness), barEnd,
                               barEnd);
        QTransform transform;
        transform.translate(bar.start.x(), bar.start.y());
        transform.rotateRadians(std::atan2(bar.vector.y(), bar.vector.x()));
        capsules.push_back(transform.map(capsule));
    }

    if (edge.isValid()) {
        // The halo is edgeWidth wider on each side than the ink. Painting it first leaves the ink
        // on top, ringed by the edge colour.
        QPen edgePen(edge, outlineWidth + 2 * edgeWidth);
        edgePen.setJoinStyle(Qt::RoundJoin);
        painter.strokePath(outline, edgePen);
        edgePen.setWidthF(2 * edgeWidth);
        for (const QPainterPath& capsule : capsules) {
            painter.fillPath(capsule, edge);
            painter.strokePath(capsule, edgePen);
        }
    }
    QPen pen(ink, outlineWidth);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.strokePath(outline, pen);
    for (const QPainterPath& capsule : capsules)
        painter.fillPath(capsule, ink);
    painter.restore();
}

QImage MenuBarIcon::render(double scale, double alpha) {
    // The pixel size is the logical size times the scale, rounded. The device pixel ratio lets
    // draw() keep working in logical units.
    QImage image(static_cast<int>(std::lround(width * scale)),
                 static_cast<int>(std::lround(height * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setOpacity(alpha);
    draw(painter);
    painter.end();
    return image;
}

QIcon MenuBarIcon::image(bool dimmed, const TrayInk& ink) {
    return QIcon(new MenuBarIconEngine(ink, dimmed));
}

} // namespace lumaret

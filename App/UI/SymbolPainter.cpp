/*
 * Draws named symbols as single filled vector outlines. Each table entry pairs a name with a
 * builder that composes lines, circles, arcs and rounded rectangles in a unit square, turns
 * strokes into outlines and combines them with boolean path operations. Builders take a line width
 * that lineWidthFor derives from the font weight. outlineOf caches each outline per symbol and
 * weight for the rest of the process. draw scales the cached outline from the 100-unit grid to the
 * pixel side and centres the symbol's box in the frame; knows, names, size and prepare answer from
 * the same table without drawing.
 */
#include "App/UI/SymbolPainter.h"

#include "Kit/Log.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>

#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace lumaret {

namespace {

// Every symbol is one filled outline, drawn in a unit square (y downwards) and
// built at `grid` times that size: the boolean path operations flatten curves
// at a fixed tolerance, which would turn circles of the unit square into
// octagons. Strokes are turned into outlines, so a slash can cut a clean gap
// through what it crosses, and a filled shape can have lines cut out of it.
constexpr qreal grid = 100;
constexpr qreal mediumLine = 0.09; // line width at medium weight, in units of the square

// Line width for a font weight: medium is the reference, each step of 100
// changes it by a tenth of that.
qreal lineWidthFor(QFont::Weight weight) {
    // Worked example: a weight 200 above Medium gives steps = 2 and a width of 0.09 × 1.2 = 0.108
    // units; a weight 200 below gives 0.09 × 0.8 = 0.072.
    const qreal steps = (static_cast<int>(weight) - static_cast<int>(QFont::Medium)) / 100.0;
    return mediumLine * (1 + steps / 10);
}

// Maps unit-square coordinates onto the grid the paths are built on: (0.5, 0.5) becomes (50, 50).
QPointF at(qreal x, qreal y) {
    return {x * grid, y * grid};
}
QPointF at(QPointF point) {
    return at(point.x(), point.y());
}

// The width is scaled to the grid. simplified() merges the stroke's overlapping pieces into one
// path without crossing edges before later unions and subtractions use it.
QPainterPath outline(const QPainterPath& path, qreal width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width * grid);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path).simplified();
}

// Points, lengths and rectangles below are in units of the square.
QPainterPath line(QPointF from, QPointF to) {
    QPainterPath path(at(from));
    path.lineTo(at(to));
    return path;
}

QPainterPath circle(QPointF centre, qreal radius) {
    QPainterPath path;
    path.addEllipse(at(centre), radius * grid, radius * grid);
    return path;
}

QPainterPath ellipse(const QRectF& rect) {
    QPainterPath path;
    path.addEllipse(QRectF(at(rect.topLeft()), rect.size() * grid));
    return path;
}

QPainterPath roundedRect(const QRectF& rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(QRectF(at(rect.topLeft()), rect.size() * grid), radius * grid,
                        radius * grid);
    return path;
}

// The first point starts the subpath, so an empty list gives an empty path. A closed polyline is
// stroked along its closing edge as well.
QPainterPath polyline(std::initializer_list<QPointF> points, bool closed) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& point : points) {
        if (first)
            path.moveTo(at(point));
        else
            path.lineTo(at(point));
        first = false;
    }
    if (closed)
        path.closeSubpath();
    return path;
}

// An open arc of the circle around `centre`, from `startDegrees` sweeping
// `sweepDegrees` (counter-clockwise on screen for positive sweeps).
QPainterPath arc(QPointF centre, qreal radius, qreal startDegrees, qreal sweepDegrees) {
    // arcMoveTo puts the start on the ellipse itself, so the path holds only the arc, with no line
    // in from the origin.
    const QRectF bounds(at(centre.x() - radius, centre.y() - radius),
                        QSizeF(2 * radius, 2 * radius) * grid);
    QPainterPath path;
    path.arcMoveTo(bounds, startDegrees);
    path.arcTo(bounds, startDegrees, sweepDegrees);
    return path;
}

// Starts from an empty path, which the first union simply replaces with the first shape.
QPainterPath united(std::initializer_list<QPainterPath> paths) {
    QPainterPath result;
    for (const QPainterPath& path : paths)
        result = result.united(path);
    return result;
}

// A filled shape with a rounded outline: the shape and its own outline.
QPainterPath softFill(const QPainterPath& shape, qreal w) {
    return shape.united(outline(shape, w));
}

// The slash of the "no ..." symbols, with a gap on its lower-left side.
QPainterPath slashed(const QPainterPath& body, qreal w) {
    const QPainterPath slash = line({0.12, 0.1}, {0.88, 0.9});
    const QPainterPath gap = outline(slash.translated(-0.045 * grid, 0.045 * grid), w * 2.2);
    return body.subtracted(gap).united(outline(slash, w));
}

// Each ray runs from radius inner to outer at angle firstDegrees + i × stepDegrees. With y
// pointing down, positive angles turn clockwise on screen: 0° points right and 90° points down.
QPainterPath rays(QPointF centre, qreal inner, qreal outer, int count, qreal firstDegrees,
                  qreal stepDegrees, qreal w) {
    QPainterPath path;
    for (int i = 0; i < count; ++i) {
        const qreal angle = (firstDegrees + i * stepDegrees) * std::numbers::pi / 180.0;
        const QPointF direction(std::cos(angle), std::sin(angle));
        path.addPath(line(centre + direction * inner, centre + direction * outer));
    }
    return outline(path, w);
}

// Eight filled dots of radius 0.055, 45° apart on a circle of the given radius about the square's
// centre.
QPainterPath sunDots(qreal radius) {
    QPainterPath path;
    for (int i = 0; i < 8; ++i) {
        const qreal angle = i * std::numbers::pi / 4.0;
        path.addPath(
            circle({0.5 + radius * std::cos(angle), 0.5 + radius * std::sin(angle)}, 0.055));
    }
    return path;
}

// --- Sun, light and sound ----------------------------------------------------

QPainterPath sunMinFill(qreal) {
    return circle({0.5, 0.5}, 0.2).united(sunDots(0.38));
}

QPainterPath sunMin(qreal w) {
    return outline(circle({0.5, 0.5}, 0.17), w).united(sunDots(0.38));
}

QPainterPath sunMaxFill(qreal w) {
    return circle({0.5, 0.5}, 0.2).united(rays({0.5, 0.5}, 0.3, 0.44, 8, 0, 45, w));
}

QPainterPath sunMax(qreal w) {
    return outline(circle({0.5, 0.5}, 0.17), w).united(rays({0.5, 0.5}, 0.3, 0.44, 8, 0, 45, w));
}

// Three rays at −135°, −90° and −45° rise from the base line at y 0.78.
QPainterPath lightMin(qreal w) {
    return outline(line({0.2, 0.78}, {0.8, 0.78}), w)
        .united(rays({0.5, 0.78}, 0.2, 0.32, 3, -135, 45, w));
}

// Five rays from −180° to 0° in 45° steps fan over the line: left, up-left, up, up-right, right.
QPainterPath lightMax(qreal w) {
    return outline(line({0.14, 0.8}, {0.86, 0.8}), w)
        .united(rays({0.5, 0.72}, 0.2, 0.4, 5, -180, 45, w));
}

QPainterPath speakerBody() {
    return polyline(
        {{0.08, 0.38}, {0.24, 0.38}, {0.46, 0.18}, {0.46, 0.82}, {0.24, 0.62}, {0.08, 0.62}}, true);
}

// The waves are centred on the speaker's front edge at x 0.46 and sweep about the rightward
// direction. The outer wave sweeps 96° against the inner one's 90°.
QPainterPath speakerWaves(int count, qreal w) {
    QPainterPath waves;
    waves.addPath(arc({0.46, 0.5}, 0.18, -45, 90));
    if (count > 1)
        waves.addPath(arc({0.46, 0.5}, 0.34, -48, 96));
    return outline(waves, w);
}

// The speaker of the heads-up display's mute symbol (one wave).
QPainterPath speaker(qreal w) {
    // This body sits 0.06 to the right of speakerBody's, leaving room for the slash's gap on the
    // left.
    const QPainterPath body = polyline(
        {{0.14, 0.38}, {0.3, 0.38}, {0.52, 0.18}, {0.52, 0.82}, {0.3, 0.62}, {0.14, 0.62}}, true);
    const QRectF bounds(at(0.42, 0.3), QSizeF(0.36, 0.4) * grid);
    QPainterPath wave;
    // From 45° (upper right) a −90° sweep runs clockwise to −45°, giving one wave opening to the
    // right.
    wave.arcMoveTo(bounds, 45);
    wave.arcTo(bounds, 45, -90);
    return outline(body, w).united(outline(wave, w));
}

QPainterPath speakerFill(qreal w) {
    const QPainterPath body = polyline(
        {{0.14, 0.38}, {0.3, 0.38}, {0.52, 0.18}, {0.52, 0.82}, {0.3, 0.62}, {0.14, 0.62}}, true);
    const QRectF bounds(at(0.42, 0.3), QSizeF(0.36, 0.4) * grid);
    QPainterPath wave;
    wave.arcMoveTo(bounds, 45);
    wave.arcTo(bounds, 45, -90);
    return softFill(body, w).united(outline(wave, w));
}

QPainterPath speakerWave2(qreal w) {
    return outline(speakerBody(), w).united(speakerWaves(2, w));
}

QPainterPath speakerWave2Fill(qreal w) {
    return softFill(speakerBody(), w).united(speakerWaves(2, w));
}

// --- Media -------------------------------------------------------------------

QPainterPath triangleRight(qreal left, qreal right, qreal top, qreal bottom) {
    // The apex sits halfway between top and bottom, at x right.
    return polyline({{left, top}, {right, (top + bottom) / 2}, {left, bottom}}, true);
}

QPainterPath forward(qreal w) {
    return outline(triangleRight(0.06, 0.47, 0.28, 0.72), w)
        .united(outline(triangleRight(0.5, 0.92, 0.28, 0.72), w));
}

QPainterPath playPause(qreal w) {
    return united({outline(triangleRight(0.08, 0.46, 0.28, 0.72), w),
                   outline(line({0.66, 0.3}, {0.66, 0.7}), w),
                   outline(line({0.86, 0.3}, {0.86, 0.7}), w)});
}

QPainterPath playPauseFill(qreal w) {
    return united({softFill(triangleRight(0.08, 0.46, 0.28, 0.72), w),
                   roundedRect(QRectF(0.6, 0.28, 0.12, 0.44), 0.04),
                   roundedRect(QRectF(0.8, 0.28, 0.12, 0.44), 0.04)});
}

// Unlike most builders, this one ignores the line width: the bars have fixed widths.
QPainterPath pauseFill(qreal) {
    return roundedRect(QRectF(0.24, 0.18, 0.17, 0.64), 0.05)
        .united(roundedRect(QRectF(0.59, 0.18, 0.17, 0.64), 0.05));
}

// The frame lines are stroked at 0.8 of the width so that they read lighter than the outer frame.
QPainterPath film(qreal w) {
    QPainterPath lines;
    lines.addPath(line({0.32, 0.16}, {0.32, 0.84}));
    lines.addPath(line({0.68, 0.16}, {0.68, 0.84}));
    for (const qreal y : {0.38, 0.5, 0.62}) {
        lines.addPath(line({0.12, y}, {0.32, y}));
        lines.addPath(line({0.68, y}, {0.88, y}));
    }
    return outline(roundedRect(QRectF(0.12, 0.16, 0.76, 0.68), 0.08), w)
        .united(outline(lines, w * 0.8));
}

// --- Windows and screens -----------------------------------------------------

QPainterPath plusMagnifyingGlass(qreal w) {
    QPainterPath cross;
    cross.addPath(line({0.42, 0.3}, {0.42, 0.54}));
    cross.addPath(line({0.3, 0.42}, {0.54, 0.42}));
    // The handle is stroked 1.5 times as wide as the ring.
    return united({outline(circle({0.42, 0.42}, 0.28), w), outline(cross, w),
                   outline(line({0.64, 0.64}, {0.86, 0.86}), w * 1.5)});
}

QPainterPath rectangleStack(qreal w) {
    QPainterPath back;
    back.addPath(line({0.2, 0.26}, {0.8, 0.26}));
    back.addPath(line({0.28, 0.14}, {0.72, 0.14}));
    return outline(roundedRect(QRectF(0.1, 0.38, 0.8, 0.48), 0.08), w).united(outline(back, w));
}

const std::array<QRectF, 3> groupWindows{
    QRectF(0.06, 0.18, 0.38, 0.3), QRectF(0.56, 0.18, 0.38, 0.3), QRectF(0.2, 0.58, 0.6, 0.26)};

// Each window is outlined separately and then united, so where outlines touch they merge into one
// shape.
QPainterPath rectangle3Group(qreal w) {
    QPainterPath group;
    for (const QRectF& window : groupWindows)
        group = group.united(outline(roundedRect(window, 0.06), w));
    return group;
}

QPainterPath rectangle3GroupFill(qreal w) {
    QPainterPath group;
    for (const QRectF& window : groupWindows)
        group = group.united(softFill(roundedRect(window, 0.06), w));
    return group;
}

QPainterPath rectangleOnRectangle(qreal w) {
    const QPainterPath front = roundedRect(QRectF(0.08, 0.36, 0.62, 0.46), 0.07);
    // The back window's outline loses everything within a soft fill 2.5 widths wide around the
    // front one, then the front's own outline is added.
    const QPainterPath back = outline(roundedRect(QRectF(0.3, 0.18, 0.62, 0.46), 0.07), w);
    // The back window disappears behind the front one, with a little air.
    return back.subtracted(softFill(front, w * 2.5)).united(outline(front, w));
}

QPainterPath menubarDockRectangle(qreal w) {
    // The dock bar is a solid rounded rectangle, not stroked.
    return united({outline(roundedRect(QRectF(0.06, 0.14, 0.88, 0.72), 0.08), w),
                   outline(line({0.06, 0.3}, {0.94, 0.3}), w),
                   roundedRect(QRectF(0.28, 0.66, 0.44, 0.1), 0.04)});
}

QPainterPath rectangleRightThirdInsetFilled(qreal w) {
    return outline(roundedRect(QRectF(0.06, 0.18, 0.88, 0.64), 0.1), w)
        .united(roundedRect(QRectF(0.62, 0.3, 0.2, 0.4), 0.05));
}

// Flat caps keep the dashes square-ended. The dash pattern counts in pen widths: 1.6 on, 1.2 off,
// which at medium weight (9 grid units) is 14.4 on and 10.8 off.
QPainterPath rectangleDashed(qreal w) {
    QPainterPathStroker stroker;
    stroker.setWidth(w * grid);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setDashPattern(QList<qreal>{1.6, 1.2});
    return stroker.createStroke(roundedRect(QRectF(0.08, 0.2, 0.84, 0.6), 0.08)).simplified();
}

// Four squares of 0.34 at 0.1 and 0.56 leave a 0.12 channel between them.
QPainterPath squareGrid2x2(qreal w) {
    QPainterPath grid2;
    for (const qreal x : {0.1, 0.56})
        for (const qreal y : {0.1, 0.56})
            grid2 = grid2.united(outline(roundedRect(QRectF(x, y, 0.34, 0.34), 0.08), w));
    return grid2;
}

QPainterPath cameraViewfinder(qreal w) {
    QPainterPath corners;
    // Four L-shaped corners with arms of 0.16, each drawn as an open polyline through its corner.
    const qreal l = 0.08, t = 0.12, r = 0.92, b = 0.88, arm = 0.16;
    corners.addPath(polyline({{l, t + arm}, {l, t}, {l + arm, t}}, false));
    corners.addPath(polyline({{r - arm, t}, {r, t}, {r, t + arm}}, false));
    corners.addPath(polyline({{r, b - arm}, {r, b}, {r - arm, b}}, false));
    corners.addPath(polyline({{l + arm, b}, {l, b}, {l, b - arm}}, false));
    const QPainterPath body = roundedRect(QRectF(0.28, 0.38, 0.44, 0.3), 0.06)
                                  .united(roundedRect(QRectF(0.4, 0.32, 0.2, 0.1), 0.03));
    return united({outline(corners, w), outline(body, w), outline(circle({0.5, 0.53}, 0.07), w)});
}

// --- Lock, stack and shortcuts -----------------------------------------------

QPainterPath shackle() {
    // Two straight legs at x 0.32 and 0.68 meet a half circle 0.36 across, centred at (0.5, 0.32).
    // The sweep from 180° by −180° runs clockwise over the top, and the legs end at 0.46, inside
    // the body's top edge at 0.44.
    QPainterPath path(at(0.32, 0.46));
    path.lineTo(at(0.32, 0.32));
    path.arcTo(QRectF(at(0.32, 0.14), QSizeF(0.36, 0.36) * grid), 180, -180);
    path.lineTo(at(0.68, 0.46));
    return path;
}

const QRectF lockBody(0.2, 0.44, 0.6, 0.44);

QPainterPath lock(qreal w) {
    return outline(shackle(), w).united(outline(roundedRect(lockBody, 0.08), w));
}

// Only the body is filled; the shackle stays an outline.
QPainterPath lockFill(qreal w) {
    return outline(shackle(), w).united(softFill(roundedRect(lockBody, 0.08), w));
}

QPainterPath squareStack(qreal w) {
    // The top face is a rhombus. The two lower layers are open chevrons copied 0.17 and 0.34
    // further down.
    QPainterPath layers =
        outline(polyline({{0.5, 0.14}, {0.86, 0.32}, {0.5, 0.5}, {0.14, 0.32}}, true), w);
    for (const qreal drop : {0.17, 0.34})
        layers = layers.united(outline(
            polyline({{0.14, 0.32 + drop}, {0.5, 0.5 + drop}, {0.86, 0.32 + drop}}, false), w));
    return layers;
}

QPainterPath squareStackFill(qreal w) {
    return squareStack(w).united(
        softFill(polyline({{0.5, 0.14}, {0.86, 0.32}, {0.5, 0.5}, {0.14, 0.32}}, true), w));
}

// --- Marks ---------------------------------------------------------------------

QPainterPath circleSlash(qreal w) {
    // The slash runs from lower left to upper right and stays within the circle.
    return outline(circle({0.5, 0.5}, 0.4), w).united(outline(line({0.22, 0.78}, {0.78, 0.22}), w));
}

QPainterPath plus(qreal w) {
    QPainterPath cross;
    cross.addPath(line({0.5, 0.16}, {0.5, 0.84}));
    cross.addPath(line({0.16, 0.5}, {0.84, 0.5}));
    return outline(cross, w);
}

QPainterPath exclamationCircle(qreal w) {
    // At medium weight the stem is stroked at 0.1; the dot is a solid disc.
    return outline(circle({0.5, 0.5}, 0.42), w)
        .united(outline(line({0.5, 0.28}, {0.5, 0.56}), w * 10 / 9))
        .united(circle({0.5, 0.71}, 0.06));
}

QPainterPath exclamationTriangleFill(qreal w) {
    const QPainterPath triangle =
        softFill(polyline({{0.5, 0.12}, {0.9, 0.84}, {0.1, 0.84}}, true), w * 1.4);
    const QPainterPath mark =
        outline(line({0.5, 0.36}, {0.5, 0.6}), w * 1.1).united(circle({0.5, 0.72}, 0.055));
    // The mark is subtracted, so it shows as a hole in the triangle rather than in another colour.
    return triangle.subtracted(mark);
}

QPainterPath checkmarkCircleFill(qreal w) {
    // Cutting the tick out of the solid disc leaves it open to the background.
    return circle({0.5, 0.5}, 0.44)
        .subtracted(outline(polyline({{0.3, 0.52}, {0.44, 0.66}, {0.7, 0.36}}, false), w * 1.2));
}

QPainterPath infoCircle(qreal w) {
    return united({outline(circle({0.5, 0.5}, 0.42), w),
                   outline(line({0.5, 0.46}, {0.5, 0.72}), w * 1.1), circle({0.5, 0.31}, 0.06)});
}

QPainterPath chevron(bool left, qreal w) {
    // Left and right swap the tip and the base, mirroring the same V about x 0.5.
    const qreal tip = left ? 0.34 : 0.66;
    const qreal base = left ? 0.62 : 0.38;
    return outline(polyline({{base, 0.16}, {tip, 0.5}, {base, 0.84}}, false), w * 1.1);
}

QPainterPath arrowLeftAndRight(qreal w) {
    QPainterPath arrow;
    arrow.addPath(line({0.1, 0.5}, {0.9, 0.5}));
    arrow.addPath(polyline({{0.26, 0.34}, {0.1, 0.5}, {0.26, 0.66}}, false));
    arrow.addPath(polyline({{0.74, 0.34}, {0.9, 0.5}, {0.74, 0.66}}, false));
    return outline(arrow, w);
}

QPainterPath arrowUturnBackward(qreal w) {
    QPainterPath shaft(at(0.16, 0.36));
    shaft.lineTo(at(0.6, 0.36));
    // This circle's top lies at (0.61, 0.36), so arcTo first joins the shaft to it with a short
    // line, then sweeps clockwise through the right side down to the bottom at y 0.78.
    shaft.arcTo(QRectF(at(0.4, 0.36), QSizeF(0.42, 0.42) * grid), 90, -180);
    shaft.lineTo(at(0.38, 0.78));
    return outline(shaft, w).united(
        outline(polyline({{0.32, 0.2}, {0.16, 0.36}, {0.32, 0.52}}, false), w));
}

// --- Hands, pointers and keys ------------------------------------------------

QPainterPath handRaisedFill(qreal w) {
    QPainterPath hand = roundedRect(QRectF(0.27, 0.42, 0.48, 0.5), 0.16);
    const std::array<QRectF, 4> fingers{QRectF(0.28, 0.14, 0.1, 0.44), QRectF(0.4, 0.06, 0.1, 0.5),
                                        QRectF(0.52, 0.1, 0.1, 0.48), QRectF(0.64, 0.2, 0.1, 0.4)};
    for (const QRectF& finger : fingers)
        hand = hand.united(roundedRect(finger, 0.05));
    // The thumb is one thick line, 11/9 of the width (0.11 at medium).
    return hand.united(outline(line({0.3, 0.72}, {0.13, 0.5}), w * 11 / 9));
}

QPainterPath handTap(qreal w) {
    const QPainterPath hand = roundedRect(QRectF(0.4, 0.3, 0.16, 0.5), 0.08)
                                  .united(roundedRect(QRectF(0.34, 0.56, 0.42, 0.36), 0.12));
    // The arc of 130° from 25° curves over the fingertip as the tap.
    return outline(hand, w).united(outline(arc({0.48, 0.34}, 0.2, 25, 130), w));
}

QPainterPath cursorArrow(qreal w) {
    return outline(polyline({{0.3, 0.08},
                             {0.3, 0.8},
                             {0.46, 0.65},
                             {0.58, 0.92},
                             {0.7, 0.87},
                             {0.58, 0.6},
                             {0.8, 0.6}},
                            true),
                   w);
}

// Two rows of five keys 0.145 apart; the last one ends at 0.16 + 4 × 0.145 + 0.09 = 0.83. The keys
// are solid and the frame is stroked.
QPainterPath keyboard(qreal w) {
    QPainterPath keys;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 5; ++column)
            keys.addPath(
                roundedRect(QRectF(0.16 + column * 0.145, 0.34 + row * 0.13, 0.09, 0.08), 0.02));
    return united({outline(roundedRect(QRectF(0.06, 0.22, 0.88, 0.56), 0.08), w), keys,
                   outline(line({0.32, 0.66}, {0.68, 0.66}), w)});
}

// An open polyline steps down from the upper left to the lower right, beside a separate
// upper-right bar.
QPainterPath option(qreal w) {
    QPainterPath key;
    key.addPath(polyline({{0.08, 0.3}, {0.36, 0.3}, {0.64, 0.72}, {0.92, 0.72}}, false));
    key.addPath(line({0.58, 0.3}, {0.92, 0.3}));
    return outline(key, w);
}

QPainterPath sliderHorizontal3(qreal w) {
    QPainterPath slider;
    const std::array<std::pair<qreal, qreal>, 3> rows{{{0.22, 0.66}, {0.5, 0.34}, {0.78, 0.58}}};
    for (const auto& [y, knob] : rows) {
        const QPainterPath track = outline(line({0.08, y}, {0.92, y}), w);
        const QPainterPath ring = outline(circle({knob, y}, 0.08), w);
        // Cutting the knob's disc out of the track before adding the ring keeps the ring's inside
        // open.
        slider = slider.united(track.subtracted(circle({knob, y}, 0.08))).united(ring);
    }
    return slider;
}

QPainterPath gearShape(qreal w) {
    // The body circle of 0.31 reaches up to 0.19, so each tooth, spanning 0.08 to 0.28, overlaps
    // it by 0.09 and sticks out 0.11.
    QPainterPath teeth = circle({0.5, 0.5}, 0.31);
    for (int i = 0; i < 8; ++i) {
        QTransform turn;
        // Translating, rotating and translating back turns each tooth about the square's centre in
        // 45° steps.
        turn.translate(0.5 * grid, 0.5 * grid);
        turn.rotate(i * 45.0);
        turn.translate(-0.5 * grid, -0.5 * grid);
        teeth = teeth.united(turn.map(roundedRect(QRectF(0.44, 0.08, 0.12, 0.2), 0.03)));
    }
    return outline(teeth, w).united(outline(circle({0.5, 0.5}, 0.12), w));
}

// --- Animals -------------------------------------------------------------------

QPainterPath tortoise(qreal w) {
    // The shell is the top half of an ellipse centred at (0.43, 0.66). closeSubpath draws the flat
    // underside from (0.72, 0.66) back to (0.14, 0.66).
    QPainterPath shell(at(0.14, 0.66));
    shell.arcTo(QRectF(at(0.14, 0.32), QSizeF(0.58, 0.68) * grid), 180, -180);
    shell.closeSubpath();
    QPainterPath legs;
    legs.addPath(line({0.26, 0.68}, {0.24, 0.8}));
    legs.addPath(line({0.6, 0.68}, {0.62, 0.8}));
    legs.addPath(line({0.2, 0.52}, {0.66, 0.52}));
    return united({outline(shell, w), outline(legs, w), outline(circle({0.8, 0.56}, 0.08), w)});
}

QPainterPath hare(qreal w) {
    // Ears laid back from the top of the head.
    QTransform layBack;
    // A negative angle turns counter-clockwise on screen, tipping the ears back towards the body
    // on the left.
    layBack.translate(0.7 * grid, 0.42 * grid);
    layBack.rotate(-28);
    layBack.translate(-0.7 * grid, -0.42 * grid);
    const QPainterPath ears = layBack.map(ellipse(QRectF(0.62, 0.08, 0.1, 0.36)))
                                  .united(layBack.map(ellipse(QRectF(0.72, 0.12, 0.09, 0.32))));
    const QPainterPath body =
        ellipse(QRectF(0.12, 0.46, 0.6, 0.3)).united(circle({0.74, 0.5}, 0.12));
    QPainterPath legs;
    legs.addPath(line({0.62, 0.72}, {0.74, 0.84}));
    legs.addPath(line({0.24, 0.72}, {0.14, 0.84}));
    // The tail is a solid dot; the rest is outlined.
    return united({outline(body.united(ears), w), outline(legs, w), circle({0.1, 0.56}, 0.05)});
}

// box is used in two places: size() scales it to pixels, and draw() centres it in the frame. Its
// width may exceed 1.
struct Symbol {
    std::string_view name;
    QPainterPath (*make)(qreal lineWidth);
    // The symbol's own box, in units of the square: where a glyph would sit.
    QRectF box = QRectF(0, 0, 1, 1);
};

// Built on first use and kept for the rest of the process. Names are matched linearly in this
// order, so for a repeated name only the first entry would ever be found.
const std::vector<Symbol>& table() {
    static const std::vector<Symbol> symbols{
        {"sun.min.fill", &sunMinFill},
        {"sun.min", &sunMin},
        {"sun.max.fill", &sunMaxFill},
        {"sun.max", &sunMax},
        {"hand.raised.fill", &handRaisedFill},
        {"speaker.slash",
         [](qreal w) {
             return slashed(speaker(w), w);
         }},
        {"speaker.slash.fill",
         [](qreal w) {
             return slashed(speakerFill(w), w);
         }},
        {"speaker.wave.2", &speakerWave2, QRectF(0, 0, 1.04, 1)},
        {"speaker.wave.2.fill", &speakerWave2Fill, QRectF(0, 0, 1.04, 1)},
        {"light.min", &lightMin},
        {"light.max", &lightMax},
        {"square.stack.3d.up.slash",
         [](qreal w) {
             return slashed(squareStack(w), w);
         }},
        {"square.stack.3d.up", &squareStack},
        {"square.stack.3d.up.fill", &squareStackFill},
        {"exclamationmark.circle", &exclamationCircle},
        {"exclamationmark.triangle.fill", &exclamationTriangleFill},
        {"checkmark.circle.fill", &checkmarkCircleFill},
        {"info.circle", &infoCircle},
        {"circle.slash", &circleSlash},
        {"plus", &plus},
        {"forward", &forward, QRectF(0, 0.1, 1, 0.8)},
        {"playpause", &playPause, QRectF(0, 0.1, 1, 0.8)},
        {"playpause.fill", &playPauseFill, QRectF(0, 0.1, 1, 0.8)},
        {"pause.fill", &pauseFill},
        {"film", &film},
        {"plus.magnifyingglass", &plusMagnifyingGlass},
        {"rectangle.stack", &rectangleStack},
        {"rectangle.3.group", &rectangle3Group, QRectF(0, 0.08, 1, 0.84)},
        {"rectangle.3.group.fill", &rectangle3GroupFill, QRectF(0, 0.08, 1, 0.84)},
        {"rectangle.on.rectangle", &rectangleOnRectangle},
        {"menubar.dock.rectangle", &menubarDockRectangle},
        {"rectangle.rightthird.inset.filled", &rectangleRightThirdInsetFilled,
         QRectF(0, 0.1, 1, 0.8)},
        {"rectangle.dashed", &rectangleDashed, QRectF(0, 0.1, 1, 0.8)},
        {"square.grid.2x2", &squareGrid2x2},
        {"camera.viewfinder", &cameraViewfinder},
        {"lock", &lock, QRectF(0.1, 0, 0.8, 1)},
        {"lock.fill", &lockFill, QRectF(0.1, 0, 0.8, 1)},
        {"chevron.left", [](qreal w) { return chevron(true, w); }, QRectF(0.2, 0, 0.6, 1)},
        {"chevron.right", [](qreal w) { return chevron(false, w); }, QRectF(0.2, 0, 0.6, 1)},
        {"arrow.left.and.right", &arrowLeftAndRight, QRectF(0, 0.2, 1, 0.6)},
        {"arrow.uturn.backward", &arrowUturnBackward},
        {"hand.tap", &handTap},
        {"cursorarrow", &cursorArrow},
        {"keyboard", &keyboard, QRectF(0, 0.14, 1, 0.72)},
        {"option", &option, QRectF(0, 0.2, 1, 0.6)},
        {"slider.horizontal.3", &sliderHorizontal3},
        {"gearshape", &gearShape},
        {"tortoise", &tortoise, QRectF(0, 0.2, 1, 0.7)},
        {"hare", &hare},
    };
    return symbols;
}

const Symbol* findSymbol(std::string_view name) {
    for (const Symbol& symbol : table())
        if (symbol.name == name)
            return &symbol;
    return nullptr;
}

// The outlines, built once per symbol and weight: the boolean path operations
// are the costly part.
const QPainterPath& outlineOf(const Symbol& symbol, QFont::Weight weight) {
    // The key is the entry's address plus the weight. Table entries never move, and std::map never
    // moves its elements on insertion, so both the keys and the returned references stay valid.
    static std::map<std::pair<const Symbol*, int>, QPainterPath> built;
    const auto key = std::make_pair(&symbol, static_cast<int>(weight));
    auto found = built.find(key);
    if (found == built.end())
        found = built.emplace(key, symbol.make(lineWidthFor(weight))).first;
    return found->second;
}

void reportMissing(std::string_view name) {
    // Each unknown name is logged once, however often drawing asks for it.
    static std::set<std::string, std::less<>> reported;
    if (reported.contains(name))
        return;
    reported.emplace(name);
    Log::app().error("no symbol named %{public}s", std::string(name));
}

// A symbol spans a little more than its font's size, as a glyph with its side
// bearings does.
qreal sideFor(qreal pixelSize) {
    // For example, 20 px gives a side of 23 px.
    return pixelSize * 1.15;
}

} // namespace

bool SymbolPainter::knows(std::string_view name) {
    return findSymbol(name) != nullptr;
}

std::vector<std::string_view> SymbolPainter::names() {
    std::vector<std::string_view> names;
    for (const Symbol& symbol : table())
        names.push_back(symbol.name);
    return names;
}

// Worked example: speaker.wave.2 at 20 px gives 1.04 × 23 by 1 × 23, that is 23.92 × 23.
std::optional<QSizeF> SymbolPainter::size(std::string_view name, qreal pixelSize) {
    const Symbol* symbol = findSymbol(name);
    if (symbol == nullptr)
        return std::nullopt;
    return symbol->box.size() * sideFor(pixelSize);
}

// Builds the outline ahead of drawing so that the first draw does not pay for the boolean
// operations. Unknown names return false without logging.
bool SymbolPainter::prepare(std::string_view name, QFont::Weight weight) {
    const Symbol* symbol = findSymbol(name);
    if (symbol == nullptr)
        return false;
    outlineOf(*symbol, weight);
    return true;
}

bool SymbolPainter::draw(QPainter& painter, std::string_view name, const QRectF& frame,
                         qreal pixelSize, const QColor& color, QFont::Weight weight) {
    const Symbol* symbol = findSymbol(name);
    if (symbol == nullptr) {
        reportMissing(name);
        return false;
    }
    const qreal side = sideFor(pixelSize);
    // The box's centre, in units of the square, goes to the frame's centre.
    const QPointF centre = symbol->box.center();
    // The scale is applied before the translation. Example: a frame centred at (50, 50), 20 px,
    // and forward's box centred at (0.5, 0.5) give a shift of (38.5, 38.5) and a scale of 0.23,
    // which maps grid point (50, 50) to (50, 50).
    const QTransform toFrame = QTransform::fromTranslate(frame.center().x() - centre.x() * side,
                                                         frame.center().y() - centre.y() * side)
                                   .scale(side / grid, side / grid);
    // Saving and restoring gives the caller back its own pen, brush and render hints.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(toFrame.map(outlineOf(*symbol, weight)));
    painter.restore();
    return true;
}

} // namespace lumaret

#include "App/UI/SymbolPainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>

#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace lumaret {

namespace {

// Every symbol is one filled outline, drawn in a unit square (y downwards) and
// built at `grid` times that size: the boolean path operations flatten curves
// at a fixed tolerance, which would turn circles of the unit square into
// octagons. Strokes are turned into outlines, so a slash can cut a clean gap
// through what it crosses.
constexpr qreal grid = 100;
constexpr qreal lineWidth = 0.09; // medium weight, in units of the square

QPointF at(qreal x, qreal y) {
    return {x * grid, y * grid};
}

QPainterPath outline(const QPainterPath& path, qreal width = lineWidth) {
    QPainterPathStroker stroker;
    stroker.setWidth(width * grid);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path).simplified();
}

// Points, lengths and rectangles below are in units of the square.
QPainterPath line(QPointF from, QPointF to) {
    QPainterPath path(at(from.x(), from.y()));
    path.lineTo(at(to.x(), to.y()));
    return path;
}

QPainterPath circle(QPointF centre, qreal radius) {
    QPainterPath path;
    path.addEllipse(at(centre.x(), centre.y()), radius * grid, radius * grid);
    return path;
}

QPainterPath roundedRect(const QRectF& rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(QRectF(at(rect.x(), rect.y()), rect.size() * grid), radius * grid,
                        radius * grid);
    return path;
}

QPainterPath polyline(std::initializer_list<QPointF> points, bool closed) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& point : points) {
        if (first)
            path.moveTo(at(point.x(), point.y()));
        else
            path.lineTo(at(point.x(), point.y()));
        first = false;
    }
    if (closed)
        path.closeSubpath();
    return path;
}

// The slash of the "no ..." symbols, with a gap on its lower-left side.
QPainterPath slashed(const QPainterPath& body) {
    const QPainterPath slash = line({0.12, 0.1}, {0.88, 0.9});
    const QPainterPath gap =
        outline(slash.translated(-0.045 * grid, 0.045 * grid), lineWidth * 2.2);
    return body.subtracted(gap).united(outline(slash));
}

QPainterPath rays(QPointF centre, qreal inner, qreal outer, int count, qreal firstDegrees,
                  qreal stepDegrees) {
    QPainterPath path;
    for (int i = 0; i < count; ++i) {
        const qreal angle = (firstDegrees + i * stepDegrees) * std::numbers::pi / 180.0;
        const QPointF direction(std::cos(angle), std::sin(angle));
        path.addPath(line(centre + direction * inner, centre + direction * outer));
    }
    return outline(path);
}

QPainterPath sunDots(qreal radius) {
    QPainterPath path;
    for (int i = 0; i < 8; ++i) {
        const qreal angle = i * std::numbers::pi / 4.0;
        path.addPath(
            circle({0.5 + radius * std::cos(angle), 0.5 + radius * std::sin(angle)}, 0.055));
    }
    return path;
}

QPainterPath sunMinFill() {
    return circle({0.5, 0.5}, 0.2).united(sunDots(0.38));
}

QPainterPath sunMin() {
    return outline(circle({0.5, 0.5}, 0.17)).united(sunDots(0.38));
}

QPainterPath sunMaxFill() {
    return circle({0.5, 0.5}, 0.2).united(rays({0.5, 0.5}, 0.31, 0.46, 8, 0, 45));
}

QPainterPath handRaisedFill() {
    QPainterPath hand = roundedRect(QRectF(0.27, 0.42, 0.48, 0.5), 0.16);
    const std::array<QRectF, 4> fingers{QRectF(0.28, 0.14, 0.1, 0.44), QRectF(0.4, 0.06, 0.1, 0.5),
                                        QRectF(0.52, 0.1, 0.1, 0.48), QRectF(0.64, 0.2, 0.1, 0.4)};
    for (const QRectF& finger : fingers)
        hand = hand.united(roundedRect(finger, 0.05));
    return hand.united(outline(line({0.3, 0.72}, {0.13, 0.5}), 0.11));
}

QPainterPath speaker() {
    const QPainterPath body = polyline(
        {{0.14, 0.38}, {0.3, 0.38}, {0.52, 0.18}, {0.52, 0.82}, {0.3, 0.62}, {0.14, 0.62}}, true);
    const QRectF bounds(at(0.42, 0.3), QSizeF(0.36, 0.4) * grid);
    QPainterPath wave;
    wave.arcMoveTo(bounds, 45);
    wave.arcTo(bounds, 45, -90);
    return outline(body).united(outline(wave));
}

QPainterPath lightMin() {
    return outline(line({0.2, 0.78}, {0.8, 0.78}))
        .united(rays({0.5, 0.78}, 0.2, 0.32, 3, -135, 45));
}

QPainterPath squareStack() {
    QPainterPath layers =
        outline(polyline({{0.5, 0.14}, {0.86, 0.32}, {0.5, 0.5}, {0.14, 0.32}}, true));
    for (const qreal drop : {0.17, 0.34})
        layers = layers.united(outline(
            polyline({{0.14, 0.32 + drop}, {0.5, 0.5 + drop}, {0.86, 0.32 + drop}}, false)));
    return layers;
}

QPainterPath exclamationCircle() {
    return outline(circle({0.5, 0.5}, 0.42))
        .united(outline(line({0.5, 0.28}, {0.5, 0.56}), 0.1))
        .united(circle({0.5, 0.71}, 0.06));
}

struct Symbol {
    std::string_view name;
    QPainterPath (*make)();
};

const std::array<Symbol, 8>& table() {
    static const std::array<Symbol, 8> symbols{{
        {"sun.min.fill", &sunMinFill},
        {"sun.min", &sunMin},
        {"sun.max.fill", &sunMaxFill},
        {"hand.raised.fill", &handRaisedFill},
        {"speaker.slash",
         [] {
             return slashed(speaker());
         }},
        {"light.min", &lightMin},
        {"square.stack.3d.up.slash",
         [] {
             return slashed(squareStack());
         }},
        {"exclamationmark.circle", &exclamationCircle},
    }};
    return symbols;
}

// The outlines, built once: the boolean path operations are the costly part.
const QPainterPath* find(std::string_view name) {
    static const std::vector<QPainterPath> paths = [] {
        std::vector<QPainterPath> built;
        for (const Symbol& symbol : table())
            built.push_back(symbol.make());
        return built;
    }();
    for (std::size_t i = 0; i < table().size(); ++i)
        if (table()[i].name == name)
            return &paths[i];
    return nullptr;
}

} // namespace

bool SymbolPainter::knows(std::string_view name) {
    return find(name) != nullptr;
}

std::vector<std::string_view> SymbolPainter::names() {
    std::vector<std::string_view> names;
    for (const Symbol& symbol : table())
        names.push_back(symbol.name);
    return names;
}

bool SymbolPainter::draw(QPainter& painter, std::string_view name, const QRectF& frame,
                         qreal pixelSize, const QColor& color) {
    const QPainterPath* path = find(name);
    if (path == nullptr)
        return false;
    // A symbol spans a little more than its font's size, as a glyph with its
    // side bearings does.
    const qreal side = pixelSize * 1.15;
    const QRectF box(frame.center().x() - side / 2, frame.center().y() - side / 2, side, side);
    const QTransform toBox =
        QTransform::fromTranslate(box.x(), box.y()).scale(side / grid, side / grid);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(toBox.map(*path));
    painter.restore();
    return true;
}

} // namespace lumaret

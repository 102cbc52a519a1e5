/*
 * Paints the trackpad's slab and rails, each into one cached layer. slab and rail build a LayerKey
 * from the kind, scale, paths, axes and colours. They open a layer sized to the shape plus its
 * shadow and stroke reach, and return at once when that layer is cached. Otherwise they draw
 * shadow, fills and rims into it, in that order. roundRect projects a flat rounded rectangle for
 * other drawings.
 */
#include "App/UI/Settings/Art/PadArt.h"

#include "App/UI/ArtLayer.h"
#include "App/UI/LayerCache.h"
#include "App/UI/Settings/Theme/EdgeStyle.h"
#include "Kit/Drawing/PadShapes.h"

#include <QLinearGradient>
#include <QPen>

#include <algorithm>
#include <cstdint>

namespace lumaret {

namespace {

constexpr double slabShadowBlur = 10;
constexpr double slabShadowDrop = 6;
constexpr double railShadowBlur = 3;
constexpr double railShadowDrop = 2;
// Segments per rounded corner in roundRect.
constexpr int cornerSegments = 10;
constexpr qreal strokeMiterLimit = 10;
// A blurred shadow has faded out this many radii from its shape.
constexpr double blurReach = 3;

// What a cached layer holds.
enum class LayerKind : std::uint64_t { slab = 1, rail };

QPointF qt(Point p) {
    return {p.x, p.y};
}

void addPath(LayerKey& key, const QPainterPath& path) {
    // The element count and fill rule go in first, then each element's type and coordinates, so
    // two paths that differ in any point feed different values.
    key.add(static_cast<std::uint64_t>(path.elementCount()));
    key.add(static_cast<std::uint64_t>(path.fillRule()));
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        key.add(static_cast<std::uint64_t>(e.type)).add(e.x).add(e.y);
    }
}

void addColor(LayerKey& key, const ColorValue& color) {
    key.add(static_cast<std::uint64_t>(color.hex)).add(color.alpha);
}

void addAxis(LayerKey& key, const ArtAxis& axis) {
    key.add(axis.first.x).add(axis.first.y).add(axis.second.x).add(axis.second.y);
}

QLinearGradient gradient(QPointF from, QPointF to, const ColorValue& start, const ColorValue& end) {
    QLinearGradient result(from, to);
    result.setColorAt(0, start.toQColor());
    result.setColorAt(1, end.toQColor());
    return result;
}

// Straight down the path's bounding rectangle.
QLinearGradient downward(const QPainterPath& path, const ColorValue& top,
                         const ColorValue& bottom) {
    const QRectF box = path.boundingRect();
    return gradient({box.center().x(), box.top()}, {box.center().x(), box.bottom()}, top, bottom);
}

void shadow(QPainter& g, const QPainterPath& path, const ColorValue& color, double blur,
            double drop) {
    // The layer's rectangle moves down by the drop and the painter moves with it, so the fill
    // lands `drop` below the path and blurs there.
    ArtLayer layer(g, path.boundingRect().translated(0, drop), blur);
    QPainter& p = layer.painter();
    p.translate(0, drop);
    p.fillPath(path, color.toQColor());
}

// Where a shape and its blurred, dropped shadow can draw.
QRectF withShadow(const QRectF& shape, double blur, double drop, double margin) {
    // A slab at scale 1 has blur 10, drop 6 and margin 1, giving a reach of 31: the box and its
    // copy 6 lower are grown by 31 on every side.
    const double reach = blurReach * blur + margin;
    return shape.united(shape.translated(0, drop)).adjusted(-reach, -reach, reach, reach);
}

QPen strokePen(const QBrush& brush, double width) {
    QPen pen(brush, width);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(strokeMiterLimit);
    return pen;
}

// Strokes the outline, then keeps only the half of the stroke inside it
// (`inside`) or outside it.
void halfStroke(QPainter& g, const QPainterPath& outline, const QPen& pen, bool inside) {
    // The farthest a miter join can reach from the outline, plus one: a 2-unit pen gives 11.
    const qreal reach = pen.widthF() * strokeMiterLimit / 2 + 1;
    ArtLayer layer(g, outline.boundingRect().adjusted(-reach, -reach, reach, reach));
    layer.painter().strokePath(outline, pen);
    // The pen is centred on the outline, so keeping one side leaves half its width; the callers
    // pass twice the width they want.
    if (inside)
        layer.keepInside(outline);
    else
        layer.keepOutside(outline);
}

} // namespace

// Each painter draws its parts into one layer kept in the layer cache, so a
// redraw with the same paths, palette and transform composites one image.
// Source-over is associative, so the layer looks the same as the parts drawn
// one by one.
void PadArt::slab(QPainter& g, const ArtPath& top, const ArtPath& side, const PadPalette& pal,
                  double scale, const std::optional<SlabColors>& colors) {
    const SlabColors c =
        colors.value_or(SlabColors{pal.padFar, pal.padNear, pal.sideTop, pal.sideBottom});
    // Shadows are left out when the palette reduces transparency; the layer then shrinks to the
    // shapes plus one unit.
    const bool shadowed = !pal.reduceTransparency;
    LayerKey key;
    key.add(static_cast<std::uint64_t>(LayerKind::slab)).add(scale);
    // The shadow flag, both paths and all five colours go into the key, so a change to any of them
    // draws a new layer.
    key.add(static_cast<std::uint64_t>(shadowed));
    addPath(key, top.path);
    addPath(key, side.path);
    for (const ColorValue& color : {c.far, c.near, c.sideTop, c.sideBottom, pal.slabShadow})
        addColor(key, color);
    const QRectF shape = side.path.boundingRect().united(top.path.boundingRect());
    ArtLayer layer(g,
                   shadowed ? withShadow(shape, slabShadowBlur * scale, slabShadowDrop * scale, 1)
                            : shape.adjusted(-1, -1, 1, 1),
                   0, 1, key.value());
    if (layer.isCached())
        return;
    QPainter& p = layer.painter();
    // Shadow first, then the side, then the top over it; each gradient runs down its own path's
    // box.
    if (shadowed)
        shadow(p, side.path, pal.slabShadow, slabShadowBlur * scale, slabShadowDrop * scale);
    p.fillPath(side.path, downward(side.path, c.sideTop, c.sideBottom));
    p.fillPath(top.path, downward(top.path, c.far, c.near));
}

void PadArt::rail(QPainter& g, const RailArt& art, Edge edge, const PadPalette& pal, double px,
                  double scale, const std::optional<RailColors>& colors) {
    RailColors c;
    if (colors) {
        c = *colors;
    } else {
        const EdgeStyle::Colors style = EdgeStyle::colors(edge);
        c = {style.from, style.to};
    }
    const bool shadowed = !pal.reduceTransparency;
    // The inner rim is at least one device pixel: px 0.5 and scale 0.25 give 0.5.
    const double inner = std::max(px, scale);
    // A positive rim width from the palette wins; otherwise the outer rim is `px` wide.
    const double outer = pal.railRimWidth > 0 ? pal.railRimWidth : px;
    const QPainterPath& body = art.body.path;

    LayerKey key;
    key.add(static_cast<std::uint64_t>(LayerKind::rail)).add(scale).add(inner).add(outer);
    key.add(static_cast<std::uint64_t>(shadowed)).add(pal.railAlpha);
    addPath(key, body);
    addAxis(key, art.grad);
    addAxis(key, art.rim);
    for (const ColorValue& color : {c.from, c.to, pal.railShadow, pal.railRimInner.first,
                                    pal.railRimInner.second, pal.railRim})
        addColor(key, color);
    // Room for a miter of the wider rim, as in halfStroke: with both rims at 1 this gives 11.
    const double strokeReach = std::max(inner, outer) * strokeMiterLimit + 1;
    ArtLayer layer(g,
                   withShadow(body.boundingRect(), shadowed ? railShadowBlur * scale : 0,
                              shadowed ? railShadowDrop * scale : 0, strokeReach),
                   0, 1, key.value());
    if (layer.isCached())
        return;
    QPainter& p = layer.painter();
    if (shadowed)
        shadow(p, body, pal.railShadow, railShadowBlur * scale, railShadowDrop * scale);

    // One fill at an opacity looks the same as that fill in a layer at that opacity.
    p.save();
    p.setOpacity(pal.railAlpha);
    p.fillPath(body, gradient(qt(art.grad.first), qt(art.grad.second), c.from, c.to));
    p.restore();

    // The inner rim's gradient follows the rim axis; the pen is twice `inner`, so the half kept
    // inside is `inner` wide.
    halfStroke(p, body,
               strokePen(gradient(qt(art.rim.first), qt(art.rim.second), pal.railRimInner.first,
                                  pal.railRimInner.second),
                         2 * inner),
               true);
    // The outer half of a 2 × outer stroke, laid last around the body.
    halfStroke(p, body, strokePen(pal.railRim.toQColor(), 2 * outer), false);
}

ArtPath PadArt::roundRect(const PadCamera& camera, const Rect& rect, double radius) {
    std::vector<Point> outline;
    // Built flat (z = 0) with 10 segments per corner, then projected by the camera.
    for (const Vec3& p :
         PadShapes::roundRect(rect.x, rect.y, rect.width, rect.height, radius, 0, cornerSegments))
        outline.push_back({p.x, p.y});
    return ArtPath(camera.path(outline));
}

} // namespace lumaret

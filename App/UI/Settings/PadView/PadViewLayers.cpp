/*
 * Paints the static layers of the trackpad picture from the shared hero paths and the palette.
 * Each layer struct gives its bounds so that a PictureLayer can size its image. keepInside trims
 * art to a path with soft edges, beginPicture and prepareFrame match images to the device pixel
 * scale, and applyGrayscale greys an image in place.
 */
#include "App/UI/Settings/PadView/PadViewLayers.h"

#include "App/UI/ArtLayer.h"
#include "App/UI/Settings/Theme/EdgeStyle.h"
#include "App/UI/Settings/Art/HeroPaths.h"
#include "App/UI/Settings/Art/PadArt.h"

#include <QLinearGradient>

#include <algorithm>
#include <cmath>

namespace lumaret {

namespace {

constexpr QSizeF pictureSize{624, 304};
// How far a Gaussian of a given radius reaches beyond what it blurs.
constexpr double blurReach = 3;
// The rails' shadows (blur 3, 2 points down) and rims stay inside this margin.
constexpr double railMargin = 3 * blurReach + 4;
// The puck's shadow: blur 2, 1 point down.
constexpr double puckMargin = 2 * blurReach + 3;

QRectF boundsOf(const ArtPath& path) {
    const Rect r = path.bounds();
    return QRectF(r.x, r.y, r.width, r.height);
}

QPen strokePen(const QBrush& brush, double width, Qt::PenCapStyle cap = Qt::FlatCap) {
    QPen pen(brush, width, Qt::SolidLine, cap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

// The dash length in points is divided by the width, so a 3-point dash with a 1-point pen gives
// the pattern {3, 3}, and with a 2-point pen {1.5, 1.5}.
QPen dashedPen(const QColor& color, double width, double dash) {
    QPen pen = strokePen(color, width);
    // Qt measures dashes in pen widths.
    pen.setDashPattern({dash / width, dash / width});
    pen.setDashOffset(0);
    return pen;
}

} // namespace

void keepInside(QPainter& painter, const QPainterPath& clip, const QRectF& area) {
    // Erase the area around the clip; the even-odd rule leaves the clip's inside
    // unfilled, and its antialiased edge erases in proportion.
    QPainterPath outside;
    outside.setFillRule(Qt::OddEvenFill);
    // The rectangle takes in the clip's bounds and one more unit, so no antialiased fringe of the
    // clip lies outside the erased ring.
    outside.addRect(area.united(clip.boundingRect()).adjusted(-1, -1, 1, 1));
    outside.addPath(clip);
    painter.save();
    // DestinationOut removes destination alpha in proportion to the source's coverage, so the art
    // beneath disappears instead of being painted over.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(outside);
    painter.restore();
}

QPointF toQPointF(Point p) {
    return {p.x, p.y};
}

double devicePixelsPerUnit(const QPainter& painter) {
    const QTransform t = painter.deviceTransform();
    const double scale = std::hypot(t.m11(), t.m12());
    return scale > 0 ? scale : 1;
}

void beginPicture(QPainter& painter, QImage& image) {
    painter.begin(&image);
    const double wanted = image.devicePixelRatio();
    const double applied = devicePixelsPerUnit(painter);
    // For example, an image at ratio 0.5 that the painter treats as 1 gets an extra scale of 0.5.
    if (std::abs(applied - wanted) > 1e-9)
        painter.scale(wanted / applied, wanted / applied);
}

void prepareFrame(QImage& frame, QSizeF size, double pixelScale) {
    // The pixel size rounds up so that a fractional scale never drops the last row or column: at
    // 1.5, 624 x 304 points become 936 x 456 pixels.
    const QSize pixels(static_cast<int>(std::ceil(size.width() * pixelScale)),
                       static_cast<int>(std::ceil(size.height() * pixelScale)));
    if (frame.size() != pixels)
        frame = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(pixelScale);
    frame.fill(Qt::transparent);
}

QRectF PadBody::bounds() {
    return QRectF(QPointF(0, 0), pictureSize);
}

void PadBody::paint(QPainter& painter) const {
    // The ground is filled first so everything after it paints over the porthole colour; without
    // the slab, the layer is only this fill or empty.
    if (ground)
        painter.fillRect(bounds(), pal.porthole.toQColor());
    if (!slab)
        return;
    const HeroPaths& paths = HeroPaths::shared();
    PadArt::slab(painter, paths.glass, paths.side, pal, 1);
    {
        // The sheen along the far edge, kept on the glass.
        ArtLayer sheen(painter, boundsOf(paths.glass));
        QPainter& p = sheen.painter();
        p.setBrush(Qt::NoBrush);
        p.setPen(strokePen(pal.padSheen.toQColor(), 2 * px));
        p.drawPath(paths.farLip.path);
        sheen.keepInside(paths.glass.path);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(strokePen(pal.padRim.toQColor(), px));
    painter.drawPath(paths.glass.path);
}

QRectF Footprint::bounds() const {
    return boundsOf(*path).adjusted(-1, -1, 1, 1);
}

void Footprint::paint(QPainter& painter) const {
    QLinearGradient gradient(grad.first, grad.second);
    gradient.setColorAt(0, color.toQColor());
    gradient.setColorAt(1, color.opacity(0).toQColor());
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawPath(path->path);
    keepInside(painter, glass->path, bounds());
}

QRectF RailGlow::bounds() const {
    // With blur 4, the reach is ceil(12) + 1 = 13 points around the glow path, enough for the
    // Gaussian's tail plus a pixel of rounding.
    const double reach = std::ceil(blurReach * blur) + 1;
    QRectF b = boundsOf(*path).adjusted(-reach, -reach, reach, reach);
    // paint draws the lit rail body on top, so its bounds must be included as well.
    if (lit)
        b |= boundsOf(HeroPaths::shared().rails.at(edge).body);
    return b;
}

void RailGlow::paint(QPainter& painter) const {
    const EdgeStyle::Colors colors = EdgeStyle::colors(edge);
    const RailArt& rail = HeroPaths::shared().rails.at(edge);
    {
        ArtLayer glow(painter, boundsOf(*path), blur);
        QLinearGradient gradient(toQPointF(rail.grad.first), toQPointF(rail.grad.second));
        gradient.setColorAt(0, colors.from.toQColor());
        gradient.setColorAt(1, colors.to.toQColor());
        glow.painter().setPen(Qt::NoPen);
        glow.painter().setBrush(gradient);
        glow.painter().drawPath(path->path);
    }
    if (lit) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(lit->toQColor());
        painter.drawPath(rail.body.path);
    }
}

QRectF RailsLayer::bounds() {
    const HeroPaths& paths = HeroPaths::shared();
    QRectF b;
    // Every rail body is united, whatever is assigned, so the bounds stay fixed while actions
    // change and only the key decides a repaint.
    for (Edge edge : allCases<Edge>())
        b |= boundsOf(paths.rails.at(edge).body);
    return b.adjusted(-railMargin, -railMargin, railMargin, railMargin);
}

void RailsLayer::paint(QPainter& painter) const {
    const HeroPaths& paths = HeroPaths::shared();
    for (Edge edge : allCases<Edge>()) {
        const RailArt& rail = paths.rails.at(edge);
        const auto it = edges.find(edge);
        // Assigned rails get the full rail art; a rail with none or no entry shows only a dashed
        // ghost outline.
        if (it != edges.end() && it->second != SlideAction::none) {
            PadArt::rail(painter, rail, edge, pal, px, 1);
            continue;
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(dashedPen(pal.railGhost.toQColor(), 1, 3));
        painter.drawPath(rail.body.path);
    }
}

PuckDisc::Key PuckDisc::key() const {
    // The path's bounds stand in for the path, so a disc that moves or is resized repaints while
    // an identical one keeps its image.
    return {assigned, PaletteFlags::of(pal), px, boundsOf(*path)};
}

QRectF PuckDisc::bounds() const {
    return boundsOf(*path).adjusted(-puckMargin, -puckMargin, puckMargin, puckMargin);
}

void PuckDisc::paint(QPainter& painter) const {
    if (!assigned) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(dashedPen(pal.puckOffRing.toQColor(), 1, 2));
        painter.drawPath(path->path);
        return;
    }
    if (!pal.reduceTransparency) {
        ArtLayer shadow(painter, boundsOf(*path).translated(0, 1), 2);
        shadow.painter().translate(0, 1);
        shadow.painter().setPen(Qt::NoPen);
        shadow.painter().setBrush(pal.puckShadow.toQColor());
        shadow.painter().drawPath(path->path);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(pal.puckFill.toQColor());
    painter.drawPath(path->path);
    painter.setBrush(Qt::NoBrush);
    // Under increased contrast the rim is a full point; otherwise it is one device pixel wide.
    painter.setPen(strokePen(pal.puckRim.toQColor(), pal.increased ? 1 : px));
    painter.drawPath(path->path);
}

void applyGrayscale(QImage& image, double amount) {
    // Out-of-range amounts are clamped, and 0 returns without converting or touching the image.
    amount = std::clamp(amount, 0.0, 1.0);
    if (amount <= 0)
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    // Fixed point: 256 keeps every channel exact at the ends.
    const int keep = static_cast<int>(std::lround((1 - amount) * 256));
    const int toward = 256 - keep;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            const int a = qAlpha(c);
            // Transparent pixels are skipped. With premultiplied channels at or below alpha, both
            // the luminance and each mix stay at or below alpha too.
            if (a == 0)
                continue;
            const int r = qRed(c);
            const int g = qGreen(c);
            const int b = qBlue(c);
            // Rec. 709 luminance in 1/256ths (54 + 183 + 19 = 256).
            const int l = (54 * r + 183 * g + 19 * b) >> 8;
            const auto mix = [&](int v) { return (v * keep + l * toward) >> 8; };
            line[x] = qRgba(mix(r), mix(g), mix(b), a);
        }
    }
}

} // namespace lumaret

/*
 * Tracks and paints two overlays of the trackpad picture: glows on touched rails and dots under
 * live fingers. TouchGlows keeps one animated opacity and one cached picture per edge, indexed by
 * indexOf. setTouched moves the opacities. paint reads them at a given time and brings each
 * picture up to date only for edges with something to show. Fingertips is stateless between calls:
 * each paint turns every point into millimetres and draws a halo and a core, plus a lit rail spot
 * on the edges page.
 */
#include "App/UI/Settings/PadView/PadViewTouches.h"

#include "App/UI/ArtLayer.h"
#include "App/UI/Settings/Theme/EdgeStyle.h"
#include "App/UI/Settings/Art/HeroPaths.h"
#include "App/UI/Settings/PadView/PadViewGeometry.h"
#include "App/UI/Settings/PadView/PadViewModel.h"

#include <QRadialGradient>

#include <algorithm>

namespace lumaret {

namespace {

// Pen width of the outline drawn round each finger's core.
constexpr double coreRimWidth = 0.5;

} // namespace

// Builds the band layout for the chosen width and lets the geometry helper test every point
// against the bands of edges that have an action.
EdgeSet TouchGlows::touchedEdges(std::span<const QPointF> points, EdgeWidth edgeWidth,
                                 const std::map<Edge, SlideAction>& edges) {
    return PadViewGeometry::touchedEdges(points, PadViewGeometry::layout(edgeWidth), edges);
}

void TouchGlows::setTouched(EdgeSet touched, const PadPalette& pal, bool reduceMotion,
                            double now) {
    for (Edge edge : allCases<Edge>()) {
        PadAnimatedValue& value = opacity_[indexOf(edge)];
        const bool on = touched.contains(edge);
        const double target = on ? pal.glowTouched : 0;
        // Only an edge going dark animates. The first call (shown_ still false), an edge turning
        // on, and reduce motion all jump at once. Because retarget returns early when the target
        // is unchanged, calling again with the same set never restarts a running fade.
        if (!shown_ || on || reduceMotion)
            value.retarget(target, 0, now);
        else
            value.retarget(target, PadDurations::touchGlowOut, now);
    }
    touched_ = touched;
    // From here on, later changes can fade out instead of jumping.
    shown_ = true;
}

void TouchGlows::paint(QPainter& painter, double pixelScale, const PadPalette& pal, double now,
                       double opacity) {
    const HeroPaths& paths = HeroPaths::shared();
    for (Edge edge : allCases<Edge>()) {
        const double shown = opacity_[indexOf(edge)].value(now);
        // The product of the edge's own opacity and the caller's group opacity decides; an edge
        // fully faded out, or a group at 0, costs no picture work.
        if (shown * opacity <= 0)
            continue; // painted when first shown
        const RailGlow glow{edge, blur, &paths.touchGlows.at(edge), pal.lit};
        PictureLayer<RailGlow::Key>& image = images_[indexOf(edge)];
        // The image gets the glow's key, bounds and device scale, never its opacity, which is
        // applied only when drawing below.
        image.update(glow.key(), glow.bounds(), pixelScale,
                     [&](QPainter& p) { glow.paint(p); });
        image.draw(painter, shown * opacity);
    }
}

bool TouchGlows::isAnimating(double now) const {
    return std::any_of(opacity_.begin(), opacity_.end(),
                       [now](const PadAnimatedValue& v) { return v.isMoving(now); });
}

int TouchGlows::repaints() const {
    // Sums the repaint counts of the four per-edge images.
    int total = 0;
    for (const auto& image : images_)
        total += image.repaints();
    return total;
}

void Fingertips::paint(QPainter& painter, const PadPalette& pal) const {
    // Returns before save, so an empty point list leaves the painter untouched.
    if (points.empty())
        return;
    const HeroPaths& paths = HeroPaths::shared();
    const PadCamera& camera = paths.camera;
    const PadLayout layout = PadViewGeometry::layout(edgeWidth);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const QPointF& point : points) {
        const Point mm = PadViewGeometry::millimetres(point, camera.model);
        ColorValue halo = pal.fingerHalo;
        if (edgesPage) {
            if (const std::optional<Edge> edge = PadViewGeometry::spotEdge(mm, layout, edges)) {
                // The spot is centred on the finger's position clamped onto that edge's rail, so a
                // finger beside the rail still lights the nearest point of it.
                const Point q = PadViewGeometry::railClamp(layout.rail(*edge), *edge, mm);
                const QRectF spot =
                    PadViewGeometry::spotRect(camera, q, PadViewGeometry::spotRadius);
                const QPainterPath& body = paths.rails.at(*edge).body.path;
                ArtLayer layer(painter, body.boundingRect());
                QPainter& p = layer.painter();
                // Radius is half the larger side of the spot rectangle, so the gradient reaches
                // the rectangle's edge in its wider direction. It fades from the sheen colour to
                // the same colour at zero alpha.
                QRadialGradient gradient(spot.center(), std::max(spot.width(), spot.height()) / 2);
                gradient.setColorAt(0, pal.sheen.toQColor());
                gradient.setColorAt(1, pal.sheen.opacity(0).toQColor());
                p.setPen(Qt::NoPen);
                p.setBrush(gradient);
                p.drawEllipse(spot);
                // Confines the spot to the rail body's shape, not just its bounding rectangle,
                // before the layer is ended.
                layer.keepInside(body);
                layer.end();
                // A finger over an active edge gets a halo in that edge's mid colour at the
                // palette's edge-halo opacity, instead of the neutral halo.
                halo = EdgeStyle::colors(*edge).mid.opacity(pal.fingerHaloEdge);
            }
        }
        // Resetting the pen is needed on every pass: the core below sets a rim pen, which would
        // otherwise outline the next finger's halo.
        painter.setPen(Qt::NoPen);
        painter.setBrush(halo.toQColor());
        painter.drawEllipse(PadViewGeometry::spotRect(camera, mm, PadViewGeometry::haloRadius));
        // The core is drawn after the halo so it sits on top of it.
        const QRectF core = PadViewGeometry::spotRect(camera, mm, PadViewGeometry::coreRadius);
        painter.setBrush(pal.fingerCore.toQColor());
        painter.setPen(QPen(pal.fingerCoreRim.toQColor(), coreRimWidth));
        painter.drawEllipse(core);
    }
    painter.restore();
}

} // namespace lumaret

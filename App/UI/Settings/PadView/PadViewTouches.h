#pragma once

#include "App/UI/Settings/Theme/PadPalette.h"
#include "App/UI/Settings/PadView/PadViewAnimation.h"
#include "App/UI/Settings/PadView/PadViewLayers.h"
#include "App/UI/Settings/PadView/PadViewModel.h"
#include "Kit/Gesture/ActionLayout.h"

#include <QPointF>

#include <array>
#include <map>
#include <span>

namespace lumaret {

// The touch glows: the rail of every edge with an action under a resting
// finger glows in its colours, with the rail itself lit over it. The glow shows
// at once and fades out over 0.24 s when the finger leaves (at once under
// reduce motion). The glow images never change with the fingers; only their
// opacities do.
class TouchGlows {
public:
    static constexpr double blur = 10;

    // The edges with an action whose band holds a live point.
    static EdgeSet touchedEdges(std::span<const QPointF> points, EdgeWidth edgeWidth,
                                const std::map<Edge, SlideAction>& edges);

    // Moves each edge's opacity toward the palette's touched opacity or 0. The
    // first call shows its state at once.
    void setTouched(EdgeSet touched, const PadPalette& pal, bool reduceMotion, double now);
    EdgeSet touched() const { return touched_; }

    // Paints the four glows (left, right, bottom, top) at `opacity` of their own.
    void paint(QPainter& painter, double pixelScale, const PadPalette& pal, double now,
               double opacity);
    bool isAnimating(double now) const;
    // Repaints of the glow images, all edges together.
    int repaints() const;
    double opacity(Edge edge, double now) const { return opacity_[indexOf(edge)].value(now); }

private:
    std::array<PictureLayer<RailGlow::Key>, 4> images_;
    std::array<PadAnimatedValue, 4> opacity_;
    EdgeSet touched_;
    bool shown_ = false;
};

// The finger dots: a halo and a core for every live point, and on the edges
// page a lit spot on the rail of the edge the finger would slide.
struct Fingertips {
    std::span<const QPointF> points;
    EdgeWidth edgeWidth = EdgeWidth::medium;
    std::map<Edge, SlideAction> edges;
    bool edgesPage = true;

    void paint(QPainter& painter, const PadPalette& pal) const;
};

} // namespace lumaret

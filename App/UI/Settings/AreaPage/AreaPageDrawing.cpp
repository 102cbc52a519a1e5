/*
 * Paints the area picture into an offscreen frame image and then draws that image onto the
 * caller's painter. The pad body and the rails are PictureLayer caches, each updated with its key,
 * bounds, pixel scale and a paint callback. A greyscale copy of the rails is kept separately and
 * rebuilt only when the rails layer repaints or the grey amount changes. The spans and bands are
 * painted again on every call, over the rails, before the porthole finish.
 */
#include "App/UI/Settings/AreaPage/AreaPageDrawing.h"

#include "App/UI/ArtLayer.h"
#include "App/UI/Settings/AreaPage/AreaPageDrawingModel.h"
#include "App/UI/Settings/Theme/EdgeStyle.h"
#include "App/UI/Settings/Art/HeroPaths.h"
#include "App/UI/Settings/Art/PadArt.h"
#include "App/UI/Settings/PadView/PadView.h"
#include "App/UI/Settings/PadView/PadViewModel.h"
#include "Platform/Appearance/AppearanceSource.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace lumaret {

namespace {

constexpr double spanStrokeWidth = 1;

} // namespace

void AreaDrawing::paint(QPainter& painter) {
    const PadPalette pal = PadPalette::resolve(AppearanceSource::now());
    const QPaintDevice* device = painter.device();
    // Falls back to a device pixel ratio of 1 when the painter has no device.
    const double px = PadViewModel::px(device != nullptr ? device->devicePixelRatioF() : 1);
    const double pixelScale = devicePixelsPerUnit(painter);

    // The frame always covers the full 624 x 304 units at the current device scale.
    prepareFrame(frame_, size, pixelScale);

    QPainter p;
    beginPicture(p, frame_);
    p.setRenderHint(QPainter::Antialiasing);

    const PadBody body{pal, px, !glass_, !inputs_.card};
    body_.update(body.key(), PadBody::bounds(), pixelScale, [&](QPainter& q) { body.paint(q); });
    body_.draw(p, 1);

    const RailsLayer rails{inputs_.layout.edges, pal, px};
    rails_.update(rails.key(), RailsLayer::bounds(), pixelScale, [&](QPainter& q) { rails.paint(q); });
    const double grey = pal.cornersRailGrayscale;
    // With a palette opacity of 0.5 the rails draw at 0.5 × 0.6 = 0.3.
    const double railsOpacity = pal.cornersRailOpacity * railsShare;
    if (grey <= 0) {
        rails_.draw(p, railsOpacity);
    } else {
        // Both markers start at -1, so the first greyed paint always builds the copy. Later ones
        // rebuild it only after a rails repaint or a new grey amount.
        if (railsGreyFor_ != rails_.repaints() || railsGreyAmount_ != grey) {
            // Greys a copy so the cached rails image keeps its colours for the non-grey path.
            railsGrey_ = rails_.image().copy();
            applyGrayscale(railsGrey_, grey);
            railsGreyFor_ = rails_.repaints();
            railsGreyAmount_ = grey;
            ++railsGreyRepaints_;
        }
        p.save();
        p.setOpacity(railsOpacity);
        p.drawImage(rails_.origin(), railsGrey_);
        p.restore();
    }

    // Painted after the rails so the spans sit above them.
    paintSpans(p, pal);

    Porthole::finish(p, pal, px, glass_);
    p.end();
    painter.drawImage(QPointF(0, 0), frame_);
}

// For every edge, fills its band in the neutral colour at 0.1 opacity. For an edge with an action
// it then fills the span with a gradient along its axis and outlines it with a 1-unit pen. The
// layer is given the glass path only after every edge is painted.
void AreaDrawing::paintSpans(QPainter& painter, const PadPalette& pal) const {
    const HeroPaths& paths = HeroPaths::shared();
    const PadCamera& camera = paths.camera;
    const QPainterPath& glass = paths.glass.path;
    ArtLayer layer(painter, glass.boundingRect());
    QPainter& p = layer.painter();
    for (const AreaSpanLook& look :
         AreaSpanLook::make(inputs_.layout, inputs_.edgeWidth, inputs_.spans, inputs_.hover)) {
        p.setPen(Qt::NoPen);
        p.setBrush(pal.footNeutral.opacity(AreaSpanLook::bandOpacity).toQColor());
        p.drawPath(PadArt::roundRect(camera, look.band, AreaSpanLook::cornerRadius).path);
        // An edge without an action has no span, so only its band is drawn.
        if (!look.span)
            continue;
        const QPainterPath span =
            PadArt::roundRect(camera, *look.span, AreaSpanLook::cornerRadius).path;
        const ColorValue color = EdgeStyle::colors(look.edge).mid;
        // The gradient runs from the glass edge inward; a fill strength of 0.65 falls to 0.65 ×
        // 0.35 ≈ 0.23 at the inner end.
        QLinearGradient gradient(toQPointF(camera.point(look.axis.first)),
                                 toQPointF(camera.point(look.axis.second)));
        gradient.setColorAt(0, color.opacity(look.fillStrength).toQColor());
        gradient.setColorAt(1,
                            color.opacity(look.fillStrength * AreaSpanLook::fadeTo).toQColor());
        p.setBrush(gradient);
        p.drawPath(span);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(color.opacity(look.strokeOpacity).toQColor(), spanStrokeWidth));
        p.drawPath(span);
    }
    layer.keepInside(glass);
}

} // namespace lumaret

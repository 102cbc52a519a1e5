#pragma once

#include "App/UI/LayerCache.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPoint>
#include <QRectF>

#include <cstdint>
#include <optional>

namespace lumaret {

// A transparency layer: drawing goes into an offscreen image at the target's
// device pixels, and is composited into the target, blurred and at an opacity,
// when the layer ends. Translations, clips and composition modes set on the
// layer's painter stay inside it. The image covers only `bounds` (in the
// target's current coordinates) grown by the blur's reach, so small parts of a
// large picture stay cheap.
//
// With a cache key (a hash of everything the caller will draw into it) the
// finished layer is kept in the shared LayerCache; when the same key, blur and
// device transform come again, isCached() is true, the caller draws nothing and
// the kept image is composited.
class ArtLayer {
public:
    ArtLayer(QPainter& target, const QRectF& bounds, qreal blurRadius = 0, qreal opacity = 1,
             std::optional<std::uint64_t> cacheKey = std::nullopt);
    ~ArtLayer();
    ArtLayer(const ArtLayer&) = delete;
    ArtLayer& operator=(const ArtLayer&) = delete;

    bool isCached() const { return cached_.has_value(); }
    // Draws in the target's coordinates, antialiased.
    QPainter& painter() { return painter_; }
    // Erase what lies outside (keepInside) or inside (keepOutside) a path in the
    // painter's current coordinates, with antialiased edges: the clip of an
    // inverse, which the raster engine's hard-edged clips cannot give.
    void keepInside(const QPainterPath& path);
    void keepOutside(const QPainterPath& path);
    // Composites now; later calls do nothing.
    void end();

    // The blur's standard deviation in device pixels: the radius in points at
    // the target's device pixel ratio.
    static qreal sigma(qreal blurRadius, qreal devicePixelRatio);

private:
    void mask(const QPainterPath& path, bool inside);
    void composite(const QImage& image, QPoint devicePosition);

    QPainter& target_;
    qreal sigma_ = 0;
    qreal opacity_ = 1;
    QRect deviceRect_;
    QImage image_;
    QPainter painter_;
    std::optional<std::uint64_t> key_;
    // The whole device pixels of the target's translation.
    QPoint origin_;
    // A copy (the pixels are shared): later layers may evict the cache's own.
    std::optional<LayerCache::Layer> cached_;
    bool ended_ = false;
};

} // namespace lumaret

#include "App/UI/ArtLayer.h"

#include "App/UI/GaussianBlur.h"
#include <QPaintDevice>

#include <algorithm>
#include <cmath>

namespace lumaret {

namespace {

// A Gaussian has faded to nothing visible this many deviations out.
constexpr qreal blurReach = 3;
// Wide blurs run on an image shrunk so that the deviation left is about this
// many pixels: a blur that wide loses nothing to the coarser grid.
constexpr qreal shrunkSigma = 3;
constexpr qreal shrinkFrom = 2 * shrunkSigma;

qreal devicePixelRatio(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    return device ? std::max<qreal>(device->devicePixelRatioF(), 1) : 1;
}

void blur(QImage& image, qreal sigma) {
    if (sigma < shrinkFrom) {
        gaussianBlur(image, sigma);
        return;
    }
    const int factor = static_cast<int>(sigma / shrunkSigma);
    const QSize full = image.size();
    const QSize small((full.width() + factor - 1) / factor, (full.height() + factor - 1) / factor);
    QImage shrunk = image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    shrunk.convertTo(QImage::Format_ARGB32_Premultiplied);
    gaussianBlur(shrunk, sigma / factor);
    image = shrunk.scaled(full, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

qreal ArtLayer::sigma(qreal blurRadius, qreal devicePixelRatio) {
    return std::max<qreal>(blurRadius, 0) * devicePixelRatio;
}

ArtLayer::ArtLayer(QPainter& target, const QRectF& bounds, qreal blurRadius, qreal opacity,
                   std::optional<std::uint64_t> cacheKey)
    : target_(target), sigma_(sigma(blurRadius, devicePixelRatio(target))), opacity_(opacity) {
    const QTransform toDevice = target.deviceTransform();
    // Keyed on the transform without its whole-pixel translation, so the same
    // drawing at another place (a grid of cards) reuses one image.
    origin_ = QPoint(static_cast<int>(std::floor(toDevice.dx())),
                     static_cast<int>(std::floor(toDevice.dy())));
    if (cacheKey) {
        LayerKey key(*cacheKey);
        key.add(double(sigma_));
        for (const qreal value : {toDevice.m11(), toDevice.m12(), toDevice.m13(), toDevice.m21(),
                                  toDevice.m22(), toDevice.m23(), toDevice.dx() - origin_.x(),
                                  toDevice.dy() - origin_.y(), toDevice.m33()})
            key.add(double(value));
        key_ = key.value();
        if (const LayerCache::Layer* layer = LayerCache::shared().find(*key_))
            cached_ = *layer;
    }
    const qreal reach = std::ceil(blurReach * sigma_) + 1;
    deviceRect_ = toDevice.mapRect(bounds).toAlignedRect().adjusted(-int(reach), -int(reach),
                                                                    int(reach), int(reach));
    if (cached_ || deviceRect_.isEmpty() || !bounds.isValid()) {
        // Nothing new will show; draw into a one-pixel image that is thrown away.
        deviceRect_ = QRect();
        image_ = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    } else {
        image_ = QImage(deviceRect_.size(), QImage::Format_ARGB32_Premultiplied);
    }
    image_.fill(Qt::transparent);
    // The image carries the target's ratio, so that a layer nested in this one
    // measures its blur in points as well; the painter's own scale by the ratio
    // is taken back out of the transform.
    const qreal ratio = devicePixelRatio(target);
    image_.setDevicePixelRatio(ratio);
    painter_.begin(&image_);
    painter_.setRenderHints(target.renderHints());
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setTransform(toDevice * QTransform::fromTranslate(-deviceRect_.x(), -deviceRect_.y()) *
                          QTransform::fromScale(1 / ratio, 1 / ratio));
}

ArtLayer::~ArtLayer() {
    end();
}

void ArtLayer::keepInside(const QPainterPath& path) {
    mask(path, true);
}

void ArtLayer::keepOutside(const QPainterPath& path) {
    mask(path, false);
}

// Multiplies every pixel by the path's antialiased coverage (or what is left of
// it). Done by hand: the composition modes that could do it take the raster
// engine's slow generic path.
void ArtLayer::mask(const QPainterPath& path, bool inside) {
    if (cached_ || deviceRect_.isNull())
        return;
    QImage coverage(image_.size(), QImage::Format_ARGB32_Premultiplied);
    coverage.setDevicePixelRatio(image_.devicePixelRatio());
    coverage.fill(Qt::transparent);
    {
        QPainter p(&coverage);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(painter_.transform());
        p.fillPath(path, Qt::black);
    }
    const QTransform transform = painter_.transform();
    const QPainter::RenderHints hints = painter_.renderHints();
    painter_.end();
    for (int y = 0; y < image_.height(); ++y) {
        auto* pixels = reinterpret_cast<QRgb*>(image_.scanLine(y));
        const auto* cover = reinterpret_cast<const QRgb*>(coverage.constScanLine(y));
        for (int x = 0; x < image_.width(); ++x) {
            if (pixels[x] == 0)
                continue;
            const uint a = qAlpha(cover[x]);
            const uint keep = inside ? a : 255 - a;
            if (keep == 255)
                continue;
            const QRgb p = pixels[x];
            const auto scale = [keep](uint c) {
                return (c * keep + 127) / 255;
            };
            pixels[x] = qRgba(scale(qRed(p)), scale(qGreen(p)), scale(qBlue(p)), scale(qAlpha(p)));
        }
    }
    painter_.begin(&image_);
    painter_.setRenderHints(hints);
    painter_.setTransform(transform);
}

void ArtLayer::end() {
    if (ended_)
        return;
    ended_ = true;
    painter_.end();
    if (cached_) {
        composite(cached_->image, cached_->devicePosition + origin_);
        return;
    }
    if (deviceRect_.isNull())
        return;
    blur(image_, sigma_);
    if (key_)
        LayerCache::shared().insert(*key_, {image_, deviceRect_.topLeft() - origin_});
    composite(image_, deviceRect_.topLeft());
}

void ArtLayer::composite(const QImage& image, QPoint devicePosition) {
    if (opacity_ <= 0)
        return;
    target_.save();
    // Device pixels to device pixels: the image lands exactly where it was drawn.
    // Without its own transform the painter still moves a child widget to its
    // place in the window, so the position is taken back through what is left.
    const qreal ratio = devicePixelRatio(target_);
    QImage placed = image;
    placed.setDevicePixelRatio(ratio);
    target_.resetTransform();
    const QPointF at = target_.deviceTransform().inverted().map(QPointF(devicePosition));
    target_.setOpacity(target_.opacity() * opacity_);
    target_.setCompositionMode(QPainter::CompositionMode_SourceOver);
    target_.drawImage(at, placed);
    target_.restore();
}

} // namespace lumaret

#pragma once

#include "App/UI/Settings/Theme/ColorValue.h"
#include "App/UI/Settings/Theme/PadPalette.h"
#include "Kit/Drawing/Geometry.h"
#include "Kit/Gesture/ActionLayout.h"
#include "Kit/Gesture/GestureGeometry.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <map>
#include <optional>
#include <utility>

namespace lumaret {

struct ArtPath;

// The three flags a palette is made from: all a layer compares of it.
struct PaletteFlags {
    bool dark = false;
    bool increased = false;
    bool reduceTransparency = false;

    static PaletteFlags of(const PadPalette& pal) {
        return {pal.dark, pal.increased, pal.reduceTransparency};
    }
    bool operator==(const PaletteFlags&) const = default;
};

// Starts `painter` on `image` in picture points, the image's pixel ratio being
// the device pixels per point. QPainter takes a ratio under 1 as 1, which would
// leave a picture shrunk below its points (the flat picture at ratio 1) drawn
// at full size and cut off; the scale it leaves out is set on the painter.
void beginPicture(QPainter& painter, QImage& image);

// One layer of a trackpad drawing kept as an image: painted again only when its
// key (what the drawing depends on, and the device pixels per point) changes.
// The image covers the layer's bounds only, aligned to device pixels.
template <class Key> class PictureLayer {
public:
    // Paints with `paint(QPainter&)` in picture points when `key` or the pixel
    // scale differ from the last paint.
    template <class Paint>
    void update(const Key& key, const QRectF& bounds, double pixelScale, Paint&& paint) {
        if (key_ && *key_ == key && pixelScale_ == pixelScale)
            return;
        key_ = key;
        pixelScale_ = pixelScale;
        const QRect device = QRectF(bounds.topLeft() * pixelScale, bounds.size() * pixelScale)
                                 .toAlignedRect();
        origin_ = QPointF(device.topLeft()) / pixelScale;
        image_ = QImage(device.size().expandedTo({1, 1}), QImage::Format_ARGB32_Premultiplied);
        image_.setDevicePixelRatio(pixelScale);
        image_.fill(Qt::transparent);
        QPainter painter;
        beginPicture(painter, image_);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-origin_);
        paint(painter);
        painter.end();
        ++repaints_;
    }

    // Composites the image where it was painted, at `opacity`.
    void draw(QPainter& target, double opacity) const {
        if (opacity <= 0 || image_.isNull())
            return;
        target.save();
        target.setOpacity(target.opacity() * opacity);
        target.drawImage(origin_, image_);
        target.restore();
    }

    const QImage& image() const { return image_; }
    QPointF origin() const { return origin_; }
    int repaints() const { return repaints_; }

private:
    std::optional<Key> key_;
    double pixelScale_ = 0;
    QImage image_;
    QPointF origin_;
    int repaints_ = 0;
};

// The static layers of the trackpad picture, each painted from the hero paths
// with the palette. Keys hold exactly what a layer's equality compares.
struct PadBody {
    PadPalette pal;
    double px = 1;
    bool ground = true; // fill the whole layer with the porthole colour first
    bool slab = true;   // paint the pad itself

    struct Key {
        PaletteFlags pal;
        double px;
        bool ground;
        bool slab;
        bool operator==(const Key&) const = default;
    };
    Key key() const { return {PaletteFlags::of(pal), px, ground, slab}; }
    static QRectF bounds();
    void paint(QPainter& painter) const;
};

struct Footprint {
    const ArtPath* path = nullptr;
    std::pair<QPointF, QPointF> grad;
    const ArtPath* glass = nullptr;
    ColorValue color;

    // Not compared in the picture's own terms; the cache keys it by what picks
    // the path and the colour.
    struct Key {
        EdgeWidth width;
        Edge edge;
        ColorValue color;
        bool operator==(const Key&) const = default;
    };
    QRectF bounds() const;
    void paint(QPainter& painter) const;
};

struct RailGlow {
    Edge edge = Edge::left;
    double blur = 0;
    const ArtPath* path = nullptr;
    std::optional<ColorValue> lit;

    // The path is left out: each blur goes with one family of paths.
    struct Key {
        Edge edge;
        double blur;
        std::optional<ColorValue> lit;
        bool operator==(const Key&) const = default;
    };
    Key key() const { return {edge, blur, lit}; }
    QRectF bounds() const;
    void paint(QPainter& painter) const;
};

struct RailsLayer {
    std::map<Edge, SlideAction> edges;
    PadPalette pal;
    double px = 1;

    struct Key {
        std::map<Edge, SlideAction> edges;
        PaletteFlags pal;
        double px;
        bool operator==(const Key&) const = default;
    };
    Key key() const { return {edges, PaletteFlags::of(pal), px}; }
    static QRectF bounds();
    void paint(QPainter& painter) const;
};

struct PuckDisc {
    const ArtPath* path = nullptr;
    bool assigned = false;
    PadPalette pal;
    double px = 1;

    struct Key {
        bool assigned;
        PaletteFlags pal;
        double px;
        QRectF pathBounds;
        bool operator==(const Key&) const = default;
    };
    Key key() const;
    QRectF bounds() const;
    void paint(QPainter& painter) const;
};

// Moves every pixel toward its luminance by `amount` (0 unchanged, 1 grey),
// keeping alpha: the picture's grey-out of its rails.
void applyGrayscale(QImage& image, double amount);

QPointF toQPointF(Point p);

// Erases what lies outside `clip` within `area`, with antialiased edges (a clip
// path on the raster engine cuts hard edges).
void keepInside(QPainter& painter, const QPainterPath& clip, const QRectF& area);

// Device pixels per unit of the painter's current coordinates.
double devicePixelsPerUnit(const QPainter& painter);

// A picture's offscreen frame at `pixelScale` device pixels per point, cleared.
void prepareFrame(QImage& frame, QSizeF size, double pixelScale);

} // namespace lumaret

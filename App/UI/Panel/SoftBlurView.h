#pragma once

#include "App/UI/Panel/BackdropLayer.h"
#include "Kit/Published.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>

namespace lumaret {

class AppearanceSource;

// The soft, wide blur behind the panel: a backdrop (blurred and saturated), a
// light or dark wash over it, all faded out at the edges through a mask so the
// blur has no visible border. Nothing blurs the desktop behind a window here,
// so the backdrop shows what its layer holds (nothing, in the panel) and the
// wash carries the look. Its layers are retuned by `strip()` after every event
// that could rebuild them. Dark or light follows the appearance source. Main
// thread only.
class SoftBlurView final : public QWidget {
public:
    // The width, in points, of the band around the panel over which the blur fades out.
    static constexpr qreal reach = 157;

    // Alpha of the tint on the backdrop's fill layer.
    qreal wash = 0.2;
    // Gaussian blur radius of the backdrop, in points.
    qreal radius = 30;
    // Colour saturation factor of the backdrop.
    qreal saturation = 1;
    // Scale of the backdrop layer; absent leaves it alone.
    std::optional<qreal> backdropScale = 1;

    explicit SoftBlurView(const QRect& frame, QWidget* parent = nullptr);

    // Applies the layer rules to the current layer tree; nothing before there is one.
    void strip();

    // The fade mask for a view `height` points tall: the same image (same
    // cacheKey) for every height with the same core radius. Device pixel ratio
    // 2; its middle row and column are the ones that stretch.
    static const QImage& mask(qreal height);
    // The core radius of the mask for a height: a whole number from 20 to 60.
    static int coreRadius(qreal height);
    // The fade profile of one axis of a mask, as alphas from 0 to 1.
    static double profile(int pixel, int coreRadius);

    // The mask the view is drawn through; null draws no mask.
    void setMaskImage(const QImage& image);
    const QImage& maskImage() const { return mask_; }

    // Draws the layers through the mask at the painter's origin, as a paint does.
    void paint(QPainter& painter) const;

    // The backdrop layers, made when the view is first shown; null before.
    BackdropLayer* layer() { return layer_.get(); }
    void setLayer(std::unique_ptr<BackdropLayer> layer) { layer_ = std::move(layer); }
    // The tree the view makes for itself: a backdrop, tone, desktop tint and fill.
    static std::unique_ptr<BackdropLayer> makeLayerTree();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool isDark() const;
    // The rules of strip(); false when there is no layer tree yet.
    bool applyLayerRules();
    // Strips on the next pass of the main queue, unless the view is gone by then.
    void stripLater();
    void drawLayer(QPainter& painter, const BackdropLayer& layer) const;
    void drawThroughMask(QPainter& painter) const;

    std::unique_ptr<BackdropLayer> layer_;
    QImage mask_;
    // The appearance source the view listens to, kept alive as long as the
    // subscription (declared after it, so it ends first).
    std::shared_ptr<AppearanceSource> appearance_;
    Subscription appearanceChanged_;
};

} // namespace lumaret

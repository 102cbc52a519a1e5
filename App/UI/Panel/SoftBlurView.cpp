/*
 * Draws a tree of backdrop layers through an ArtLayer, then multiplies the result by a fade mask
 * so the blur vanishes toward the edges. showEvent() makes the tree once. strip() applies the
 * layer rules: the fill gets a black or white wash, the tone and desktop tint are hidden, and the
 * backdrop receives scale, blur radius and saturation. Appearance, palette, style and parent
 * changes strip on the next event-loop pass, and each paint reapplies the rules first. Masks are
 * cached per core radius in a static map, so views whose heights give the same core share one
 * image.
 */
#include "App/UI/Panel/SoftBlurView.h"

#include "App/UI/ArtLayer.h"
#include "App/UI/GaussianBlur.h"
#include "Platform/Appearance/AppearanceSource.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lumaret {

namespace {

// Masks are built at two pixels per point; mask() records this as the image's device pixel ratio.
constexpr qreal maskScale = 2;
// The bounds, in points, that coreRadius() clamps to.
constexpr int smallestCore = 20;
constexpr int largestCore = 60;
// The fade is the square root of a normal distribution function with its mean
// 42 points inside the reach and a deviation of 49 points (49 * sqrt(2) here).
constexpr double fadeMeanInset = 42;
constexpr double fadeSpread = 69.29646455628166;

// The names applyLayerRules() recognises, matching those makeLayerTree() gives; a layer with any
// other name is left untouched.
const QString fillName = QStringLiteral("fill");
const QString toneName = QStringLiteral("tone");
const QString tintName = QStringLiteral("desktop tint");
const QString backdropName = QStringLiteral("backdrop");
// Keys of the backdrop layer's values, written by applyLayerRules() and read back by drawLayer().
const QString scaleKey = QStringLiteral("scale");
const QString blurKey = QStringLiteral("filters.gaussianBlur.inputRadius");
const QString saturateKey = QStringLiteral("filters.colorSaturate.inputAmount");

// Colour saturation around each pixel's luminance, on premultiplied pixels.
void saturate(QImage& image, qreal amount) {
    // A factor of 1 leaves every channel as it is, so the pixel loop is skipped.
    if (amount == 1)
        return;
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(line[x]);
            const double r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            const double luma = 0.2126 * r + 0.7152 * g + 0.0722 * b;
            const auto channel = [&](double c) {
                // Each channel moves away from the luma for amounts above 1 and toward it below 1.
                // For example, amount 2, luma 100 and channel 150 give 200, which is then clamped
                // to the pixel's alpha so it stays valid premultiplied.
                return std::clamp(static_cast<int>(std::lround(luma + amount * (c - luma))), 0, a);
            };
            line[x] = qRgba(channel(r), channel(g), channel(b), a);
        }
    }
}

} // namespace

SoftBlurView::SoftBlurView(const QRect& frame, QWidget* parent) : QWidget(parent) {
    setGeometry(frame);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Told of changes by the source there is now; asked for the appearance
    // afresh at every strip.
    appearance_ = AppearanceSource::shared();
    // The callback only queues a strip, so no rule runs inside the source's notification.
    appearanceChanged_ = appearance_->onChange([this] { stripLater(); });
}

std::unique_ptr<BackdropLayer> SoftBlurView::makeLayerTree() {
    auto root = std::make_unique<BackdropLayer>();
    // Added first, so it is drawn beneath the tone, tint and fill, which drawLayer() paints after
    // it in order.
    auto& backdrop = root->addSublayer(std::make_unique<BackdropLayer>(backdropName));
    backdrop.respondsToSetScale = true;
    // Defined with neutral values so drawLayer() finds them before any strip.
    backdrop.define(scaleKey, 1);
    backdrop.define(blurKey, 0);
    backdrop.define(saturateKey, 1);
    root->addSublayer(std::make_unique<BackdropLayer>(toneName));
    root->addSublayer(std::make_unique<BackdropLayer>(tintName));
    root->addSublayer(std::make_unique<BackdropLayer>(fillName));
    return root;
}

bool SoftBlurView::isDark() const {
    return AppearanceSource::now().dark;
}

void SoftBlurView::strip() {
    if (applyLayerRules())
        update();
}

// Without a tree there is nothing to retune, and the false result stops strip() from asking for a
// repaint.
bool SoftBlurView::applyLayerRules() {
    if (!layer_)
        return false;
    const bool dark = isDark();
    layer_->visit([&](BackdropLayer& layer) {
        const QString& name = layer.name();
        if (name == fillName) {
            QColor tint = dark ? QColor(0, 0, 0) : QColor(255, 255, 255);
            tint.setAlphaF(static_cast<float>(wash));
            layer.backgroundColor = tint;
        } else if (name == toneName || name == tintName) {
            layer.hidden = true;
        } else if (name == backdropName) {
            // With backdropScale empty, the scale keeps its last value, which is 1 in a newly made
            // tree.
            if (backdropScale && layer.respondsToSetScale)
                layer.setValue(scaleKey, *backdropScale);
            layer.setValue(blurKey, radius);
            layer.setValue(saturateKey, saturation);
        }
    });
    return true;
}

void SoftBlurView::stripLater() {
    // The QPointer turns the queued call into nothing if the view is deleted before it runs.
    QTimer::singleShot(0, this, [view = QPointer<SoftBlurView>(this)] {
        if (view)
            view->strip();
    });
}

int SoftBlurView::coreRadius(qreal height) {
    // Example: height 400 gives floor(399 × 0.5) = 199, minus the reach of 157 = 42, which lies
    // within 20–60, so 42. Height 300 gives 149 − 157 = −8, raised to 20.
    const double core = std::floor((height - 1) * 0.5) - reach;
    // Written so that a height that is not a number gives the smallest mask.
    if (!(core > smallestCore))
        return smallestCore;
    if (core > largestCore)
        return largestCore;
    return static_cast<int>(core);
}

double SoftBlurView::profile(int pixel, int coreRadius) {
    const double edge = reach + coreRadius;
    const double side = 2 * edge + 1;
    // p is the pixel's centre in points, and d is its distance to the nearer side of the mask.
    const double p = (pixel + 0.5) / maskScale;
    const double d = std::min(side - p, p);
    // Pixels at least `edge` from both sides lie in the core and are fully opaque.
    if (d >= edge)
        return 1;
    // At the very side (d = 0) the argument is (−157 + 42) / 69.3 ≈ −1.66. The erf of that is
    // about −0.98, which gives an alpha of about 0.1, so the outer border is already faint.
    return std::sqrt((std::erf((d - reach + fadeMeanInset) / fadeSpread) + 1) * 0.5);
}

const QImage& SoftBlurView::mask(qreal height) {
    // The cache lives for the whole program. Since coreRadius() returns only whole numbers from 20
    // to 60, it holds at most 41 images, and std::map keeps the returned references valid as it
    // grows.
    static std::map<int, QImage> masks;
    const int r = coreRadius(height);
    if (const auto found = masks.find(r); found != masks.end())
        return found->second;

    const double side = 2 * (reach + r) + 1;
    // Example: core 42 gives a side of 2 × 199 + 1 = 399 points, which is 798 pixels.
    const int n = static_cast<int>(std::lround(side * maskScale));
    std::vector<double> f(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        f[i] = profile(i, r);
    QImage image(n, n, QImage::Format_ARGB32);
    for (int y = 0; y < n; ++y) {
        // Rows above the middle use full vertical alpha, so the mask fades along the bottom and
        // both sides but never along the top.
        const double g = y < n / 2 ? 1 : f[y];
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < n; ++x)
            line[x] = qRgba(0, 0, 0, static_cast<int>(std::lround(f[x] * g * 255)));
    }
    image.setDevicePixelRatio(maskScale);
    return masks.emplace(r, std::move(image)).first->second;
}

void SoftBlurView::setMaskImage(const QImage& image) {
    mask_ = image;
    update();
}

void SoftBlurView::drawLayer(QPainter& painter, const BackdropLayer& layer) const {
    if (layer.hidden)
        return;
    const QRectF bounds(rect());
    if (layer.backgroundColor)
        painter.fillRect(bounds, *layer.backgroundColor);
    if (!layer.contents.isNull()) {
        // A copy is processed, so the layer's own contents keep their unsaturated, unblurred
        // pixels.
        QImage contents = layer.contents;
        saturate(contents, layer.value(saturateKey).value_or(1));
        const qreal blur = layer.value(blurKey).value_or(0);
        if (blur > 0) {
            // The blur is measured in points of the view.
            const qreal perPoint = contents.width() / std::max<qreal>(bounds.width(), 1);
            contents.convertTo(QImage::Format_ARGB32_Premultiplied);
            gaussianBlur(contents, blur * perPoint);
        }
        painter.drawImage(bounds, contents);
    }
    // Sublayers are drawn after their parent and in order, so each one covers the layers before
    // it.
    for (const auto& sublayer : layer.sublayers())
        drawLayer(painter, *sublayer);
}

// The mask keeps its corners and edges at their own size; only its middle row
// and column stretch (they are uniform along the stretch).
void SoftBlurView::drawThroughMask(QPainter& painter) const {
    if (mask_.isNull())
        return;
    const qreal ratio = mask_.devicePixelRatio();
    const qreal side = mask_.width() / ratio;
    const qreal edge = (side - 1) / 2;
    const qreal w = width();
    const qreal h = height();
    const qreal sourceEdge = edge * ratio;
    // One point of the mask, its stretchable middle row or column, spans `ratio` pixels of the
    // source.
    const qreal sourceMiddle = ratio;
    const qreal sources[3][2] = {
        {0, sourceEdge}, {sourceEdge, sourceMiddle}, {sourceEdge + sourceMiddle, sourceEdge}};
    // In a view smaller than the mask the caps shrink to meet in the middle,
    // rather than overlapping and fading twice.
    const qreal capX = std::min(edge, w / 2);
    const qreal capY = std::min(edge, h / 2);
    // Example: a view 300 wide with a mask edge of 199 gives capX = 150, a middle column 0 wide,
    // which is skipped below.
    const qreal targetsX[3][2] = {{0, capX}, {capX, w - 2 * capX}, {w - capX, capX}};
    const qreal targetsY[3][2] = {{0, capY}, {capY, h - 2 * capY}, {h - capY, capY}};
    // DestinationIn keeps what is already drawn and scales its alpha by the mask's alpha, leaving
    // the colour unchanged.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const QRectF target(targetsX[column][0], targetsY[row][0], targetsX[column][1],
                                targetsY[row][1]);
            if (target.width() <= 0 || target.height() <= 0)
                continue;
            painter.drawImage(
                target, mask_,
                QRectF(sources[column][0], sources[row][0], sources[column][1], sources[row][1]));
        }
}

void SoftBlurView::paintEvent(QPaintEvent*) {
    // Already painting: the rules apply to this very paint.
    applyLayerRules();
    QPainter painter(this);
    paint(painter);
}

void SoftBlurView::paint(QPainter& painter) const {
    if (!layer_)
        return;
    ArtLayer content(painter, QRectF(rect()));
    drawLayer(content.painter(), *layer_);
    drawThroughMask(content.painter());
}

void SoftBlurView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    strip();
}

void SoftBlurView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The tree is made only on the first show; a tree already given through setLayer() is kept.
    if (!layer_)
        layer_ = makeLayerTree();
    strip();
}

void SoftBlurView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // These changes may alter the look, so the rules are applied again on the next pass.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::ApplicationPaletteChange)
        stripLater();
}

bool SoftBlurView::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange)
        stripLater();
    return handled;
}

} // namespace lumaret

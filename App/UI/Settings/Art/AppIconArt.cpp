/*
 * Draws the application icon in code and hands it out as a widget, a raster image and two QIcons.
 * paint lays a blurred drop shadow, then centres the rounded square from paintCanvas over it.
 * paintCanvas fills the gradient, the slab and the three rails into one layer clipped to the
 * square, then strokes the outline. The widget takes its palette from the current appearance at
 * each paint, while image uses a fixed light palette. The first widget built registers a factory
 * that reports every icon widget invisible to accessibility.
 */
#include "App/UI/Settings/Art/AppIconArt.h"

#include "App/UI/Settings/Art/AppIconEngine.h"

#include "App/UI/ArtLayer.h"
#include "App/UI/ContinuousCorners.h"
#include "App/UI/Settings/Art/IconPaths.h"
#include "Platform/Appearance/AppearanceSource.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace lumaret {

namespace {

// Copies the fixed size table into the QList the icon engine takes.
template <std::size_t count> QList<int> sizeList(const std::array<int, count>& sizes) {
    return QList<int>(sizes.begin(), sizes.end());
}

// With innerSide, a 64-point view gives round(824/1024 × 64) = round(51.5) = 52 points of square,
// which leaves (64 − 52) / 2 = 6 points of margin on each side.
constexpr qreal innerFraction = 824.0 / 1024;
constexpr qreal cornerFraction = 0.2237;
constexpr qreal dropShadowRadius = 6;
constexpr qreal dropShadowOffset = 3;

// Present for assistive tools but reported invisible: the icon is decoration.
class HiddenIconAccessible final : public QAccessibleWidget {
public:
    explicit HiddenIconAccessible(QWidget* widget) : QAccessibleWidget(widget) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
};

// Any other object gets nullptr, which leaves it to the other installed factories and Qt's default
// interfaces.
QAccessibleInterface* hiddenIconFactory(const QString&, QObject* object) {
    if (auto* icon = qobject_cast<QWidget*>(object);
        icon != nullptr && dynamic_cast<AppIconArt*>(icon) != nullptr)
        return new HiddenIconAccessible(icon);
    return nullptr;
}

void installAccessibleFactory() {
    // The static's initialiser runs once per process, so building many icon widgets installs the
    // factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(hiddenIconFactory);
        return true;
    }();
    (void)installed;
}

} // namespace

AppIconArt::AppIconArt(qreal iconSize, QWidget* parent) : QWidget(parent), iconSize_(iconSize) {
    installAccessibleFactory();
    // Rounded up, so a fractional size such as 51.5 gets a 52-pixel widget that holds the whole
    // drawing.
    const int side = static_cast<int>(std::ceil(iconSize));
    setFixedSize(side, side);
    // Whatever lies outside the drawn square stays see-through instead of taking the window's
    // background.
    setAttribute(Qt::WA_TranslucentBackground);
}

qreal AppIconArt::innerSide(qreal iconSize) {
    return std::round(innerFraction * iconSize);
}

AppIconArt::Colors AppIconArt::colors(bool dark) {
    if (dark)
        return {{0x44484F, 1},
                {0x26282C, 1},
                {{0x62666E, 1}, {0x565A61, 1}, {0x3A3D43, 1}, {0x1F2124, 1}},
                {0xFFFFFF, 0.14},
                {0x000000, 0.45}};
    // Fields in order: background top and bottom, the slab's far, near, side-top and side-bottom
    // colours, the outline, and the shadow.
    return {{0xE6E9ED, 1},
            {0xBFC5CE, 1},
            {{0xFFFFFF, 1}, {0xF7F8FA, 1}, {0xD9DDE3, 1}, {0xA3AAB5, 1}},
            {0x000000, 0.1},
            {0x000000, 0.16}};
}

std::optional<PadArt::RailColors> AppIconArt::railColors(Edge edge) {
    switch (edge) {
    case Edge::left:
        return PadArt::RailColors{{0x7482FF, 1}, {0x5ED9FA, 1}};
    case Edge::right:
        return PadArt::RailColors{{0xFC76AC, 1}, {0xFCAB64, 1}};
    case Edge::bottom:
        return PadArt::RailColors{{0xA778FC, 1}, {0xF470DA, 1}};
    case Edge::top:
        // paintCanvas draws only railEdges, so the icon never shows a top rail; a nullopt passed
        // to PadArt::rail makes it use the edge's style colours.
        return std::nullopt;
    }
    // Reached only for a value outside the enum's cases.
    return std::nullopt;
}

void AppIconArt::paintCanvas(QPainter& g, qreal inner, const PadPalette& pal, qreal px) {
    const Colors c = colors(pal.dark);
    const QPainterPath shape =
        continuousRoundedRect(QRectF(0, 0, inner, inner), cornerFraction * inner);
    // From paint, `inner` is already rounded by innerSide, which keeps the memo's keys few.
    const IconPaths& paths = IconPaths::shared(inner);
    g.save();
    g.setRenderHint(QPainter::Antialiasing);
    {
        ArtLayer layer(g, QRectF(0, 0, inner, inner));
        QPainter& p = layer.painter();
        // Clipped with an antialiased cut at the end: raster clips have hard edges.
        QLinearGradient background(QPointF(0, 0), QPointF(0, inner));
        background.setColorAt(0, c.backgroundTop.toQColor());
        background.setColorAt(1, c.backgroundBottom.toQColor());
        p.fillPath(shape, background);
        // The slab goes down first and the rails over it, both scaled by paths.scale so their
        // blurs and offsets shrink with the drawing.
        PadArt::slab(p, paths.top, paths.side, pal, paths.scale, c.slab);
        for (const Edge edge : railEdges)
            PadArt::rail(p, paths.rails.at(edge), edge, pal, px, paths.scale, railColors(edge));
        layer.keepInside(shape);
    }
    // Stroked after the layer's block has closed, on the outer painter, so the clip to the shape
    // does not cut the outline; at display scales of 1 and above `px` is one device pixel.
    g.strokePath(shape, QPen(c.outline.toQColor(), px));
    g.restore();
}

void AppIconArt::paint(QPainter& g, qreal iconSize, const PadPalette& pal, qreal displayScale) {
    const qreal inner = innerSide(iconSize);
    // One device pixel in points: a scale of 2 gives 0.5; scales below 1 are clamped, so the line
    // is never wider than one point.
    const qreal px = 1 / std::max<qreal>(displayScale, 1);
    const qreal origin = (iconSize - inner) / 2;
    const Colors c = colors(pal.dark);
    g.save();
    g.setRenderHint(QPainter::Antialiasing);
    g.translate(origin, origin);
    {
        const QPainterPath shape =
            continuousRoundedRect(QRectF(0, 0, inner, inner), cornerFraction * inner);
        // The same rounded square, filled with the shadow colour, moved down by the offset and
        // blurred by the radius; its block closes before the canvas so the canvas paints over it.
        ArtLayer shadow(g, shape.boundingRect().translated(0, dropShadowOffset), dropShadowRadius);
        shadow.painter().translate(0, dropShadowOffset);
        shadow.painter().fillPath(shape, c.shadow.toQColor());
    }
    paintCanvas(g, inner, pal, px);
    g.restore();
}

QImage AppIconArt::image(int pixels) {
    QImage result(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    paint(painter, pixels,
          PadPalette::resolve(ColorScheme::light, ColorSchemeContrast::standard, false), 1);
    // Ends the painter so all drawing is in `result` before it is returned.
    painter.end();
    return result;
}

QIcon AppIconArt::icon() {
    // Without `installed`, the engine skips the file and theme lookups and always draws.
    return QIcon(new AppIconEngine(sizeList(desktopSizes)));
}

QIcon AppIconArt::windowIcon() {
    // With `installed`, the engine tries the rendered PNGs and the icon theme before it draws.
    return QIcon(new AppIconEngine(sizeList(windowSizes), true));
}

void AppIconArt::paintEvent(QPaintEvent*) {
    // Read at every paint, so a change of the desktop's appearance shows at once.
    const Appearance appearance = AppearanceSource::now();
    QPainter painter(this);
    // The widget's own pixel ratio sets the width of the outline.
    paint(painter, iconSize_, PadPalette::resolve(appearance), devicePixelRatioF());
}

} // namespace lumaret

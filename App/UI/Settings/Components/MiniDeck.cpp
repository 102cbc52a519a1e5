/*
 * Paints a trackpad thumbnail from the shared cached ThumbPaths. Look::make turns an action
 * layout, an appearance and a display scale into per-edge band shades, a scale and a pixel size.
 * The static paint then draws either a card (porthole fill, slab, bands, pad rim, rails and card
 * rim, all cut to the card) or the bare bands and rails scaled to the card width. The widget only
 * keeps the edge width, the layout and the card width. Its setters repaint only on a change, and
 * paintEvent rebuilds the Look every time, so appearance changes show on the next paint.
 */
#include "App/UI/Settings/Components/MiniDeck.h"

#include "App/UI/ArtLayer.h"
#include "App/UI/ContinuousCorners.h"
#include "App/UI/Settings/Components/AccessibilityHidden.h"
#include "App/UI/Settings/Theme/DisplayScale.h"
#include "App/UI/Settings/Theme/EdgeStyle.h"
#include "App/UI/Settings/Art/PadArt.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"
#include "App/UI/Settings/Art/ThumbPaths.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace lumaret {

namespace {

// A lit band fades from 0.5 at the edge to 0.3 at the middle stop (0.65 and 0.39 with increased
// contrast), then to 0. An unlit band uses the neutral colour at 0.14 and then 0.08.
constexpr double standardBand = 0.5;
constexpr double increasedBand = 0.65;
constexpr double bandFall = 0.6;
constexpr double unlitStart = 0.14;
constexpr double unlitMiddle = 0.08;

// An edge with no entry in the layout counts as unlit, just like one mapped to SlideAction::none.
bool lit(const ActionLayout& layout, Edge edge) {
    const auto found = layout.edges.find(edge);
    return found != layout.edges.end() && found->second != SlideAction::none;
}

QPointF qt(Point p) {
    return {p.x, p.y};
}

void paintBands(QPainter& g, const ThumbPaths& paths, EdgeWidth width, const MiniDeck::Look& look) {
    // The bands are cut to the glass; the raster engine's clips are
    // hard-edged, so the cut is a layer's antialiased mask.
    ArtLayer layer(g, paths.glass.path.boundingRect().adjusted(-1, -1, 1, 1));
    QPainter& p = layer.painter();
    for (Edge edge : allCases<Edge>()) {
        const ThumbPaths::Band& band = paths.bands.at(width).at(edge);
        const MiniDeck::Band& shade = look.bands[static_cast<std::size_t>(edge)];
        // Along the band's axis: start opacity at the first point, middle opacity at 0.55,
        // transparent at the second point.
        QLinearGradient gradient(qt(band.axis.first), qt(band.axis.second));
        gradient.setColorAt(0, shade.color.opacity(shade.start).toQColor());
        gradient.setColorAt(MiniDeck::bandMiddleStop, shade.color.opacity(shade.middle).toQColor());
        gradient.setColorAt(1, shade.color.opacity(0).toQColor());
        p.fillPath(band.path.path, gradient);
    }
    layer.keepInside(paths.glass.path);
}

void paintRails(QPainter& g, const ThumbPaths& paths, EdgeWidth width, const MiniDeck::Look& look) {
    for (Edge edge : allCases<Edge>()) {
        const RailArt& rail = paths.rails.at(width).at(edge);
        // Lit rails take the edge's own from and to colours; unlit rails are a flat fill in the
        // palette's miniOff colour.
        if (look.bands[static_cast<std::size_t>(edge)].lit) {
            const EdgeStyle::Colors colors = EdgeStyle::colors(edge);
            PadArt::rail(g, rail, edge, look.palette, look.px, ThumbPaths::scale(),
                         PadArt::RailColors{colors.from, colors.to});
        } else {
            g.save();
            g.setRenderHint(QPainter::Antialiasing);
            g.fillPath(rail.body.path, look.palette.miniOff.toQColor());
            g.restore();
        }
    }
}

} // namespace

QRectF MiniDeck::padRect() {
    // Initialised once, on first call, from the shared glass bounds.
    static const QRectF rect = [] {
        const Rect bounds = ThumbPaths::shared().glass.bounds();
        return QRectF(bounds.x, bounds.y, bounds.width, bounds.height);
    }();
    return rect;
}

QSizeF MiniDeck::frameSize(std::optional<double> cardWidth) {
    if (!cardWidth)
        return cardSize;
    const QRectF pad = padRect();
    // The height keeps the pad's proportions: were the pad 200 x 125, a card width of 120 would
    // give 120 x 75.
    return {*cardWidth, std::round(*cardWidth / pad.width() * pad.height())};
}

MiniDeck::Look MiniDeck::Look::make(const ActionLayout& layout, std::optional<double> cardWidth,
                                    const Appearance& appearance, double displayScale) {
    Look look;
    look.palette = PadPalette::resolve(appearance);
    look.card = !cardWidth.has_value();
    // Scale is card width over pad width; the card look draws at 1.
    look.scale = cardWidth ? *cardWidth / padRect().width() : 1;
    // Display scales below 1 count as 1. At display scale 2 and scale 0.5, px is 1 drawing unit,
    // which is one device pixel after scaling.
    look.px = 1 / std::max(displayScale, 1.0) / look.scale;
    const double strength = look.palette.increased ? increasedBand : standardBand;
    for (Edge edge : allCases<Edge>()) {
        Band& band = look.bands[static_cast<std::size_t>(edge)];
        band.lit = lit(layout, edge);
        // Rails read the lit flag from these bands, so the band and the rail of an edge always
        // agree.
        if (band.lit)
            band = {EdgeStyle::colors(edge).mid, strength, bandFall * strength, true};
        else
            band = {look.palette.footNeutral, unlitStart, unlitMiddle, false};
    }
    return look;
}

MiniDeck::MiniDeck(EdgeWidth width, ActionLayout layout, std::optional<double> cardWidth,
                   QWidget* parent)
    : QWidget(parent), width_(width), layout_(std::move(layout)), cardWidth_(cardWidth) {
    const QSizeF frame = frameSize(cardWidth_);
    setFixedSize(static_cast<int>(std::lround(frame.width())),
                 static_cast<int>(std::lround(frame.height())));
    // Clicks pass through to whatever lies beneath the deck.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    AccessibilityHidden::install(this);
}

void MiniDeck::setWidth(EdgeWidth width) {
    if (width == width_)
        return;
    width_ = width;
    update();
}

void MiniDeck::setActionLayout(const ActionLayout& layout) {
    // Only the edges change the picture.
    if (layout.edges == layout_.edges)
        return;
    layout_ = layout;
    update();
}

QSize MiniDeck::sizeHint() const {
    // The widget has a fixed size, so the hint is simply that size.
    return size();
}

void MiniDeck::paint(QPainter& g, const QSizeF& size, EdgeWidth width, const Look& look) {
    const ThumbPaths& paths = ThumbPaths::shared();
    g.save();
    g.setRenderHint(QPainter::Antialiasing);
    if (look.card) {
        const QPainterPath card = continuousRoundedRect(QRectF(QPointF(0, 0), size), cardRadius);
        ArtLayer layer(g, card.boundingRect());
        QPainter& p = layer.painter();
        p.fillPath(card, look.palette.porthole.toQColor());
        // Draw order matters: each step paints over the previous one, and the card rim comes last
        // so it sits on top.
        PadArt::slab(p, paths.glass, paths.side, look.palette, ThumbPaths::scale());
        paintBands(p, paths, width, look);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(look.palette.padRim.toQColor(), look.px));
        p.drawPath(paths.glass.path);
        paintRails(p, paths, width, look);
        // Twice a pixel wide on the outline; the cut to the card keeps the
        // inner pixel.
        p.setPen(QPen(look.palette.heroRim.toQColor(), 2 * look.px));
        p.drawPath(card);
        // The layer is masked to the card, so nothing painted above spills past its rounded
        // corners.
        layer.keepInside(card);
    } else {
        const QRectF pad = padRect();
        // Scaling and then translating maps a point p to scale × (p − pad's top-left), so the
        // pad's corner lands at the origin.
        g.scale(look.scale, look.scale);
        g.translate(-pad.x(), -pad.y());
        paintBands(g, paths, width, look);
        paintRails(g, paths, width, look);
    }
    g.restore();
}

void MiniDeck::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Look look =
        Look::make(layout_, cardWidth_, PanelEnvironment::appearance(), displayScale(painter));
    paint(painter, frameSize(cardWidth_), width_, look);
}

} // namespace lumaret

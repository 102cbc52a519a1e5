/*
 * Paints the pad picture as stacked layers, most of them cached images that are repainted only
 * when their key changes and then drawn at an animated opacity. Inputs and appearance become a
 * look whose values retarget animation channels; a paint reads every channel at one clock time, so
 * layers fade together. Live touches arrive through a subscription and only change which edges
 * glow. The frame is drawn offscreen, clipped by the porthole, then copied to the target painter.
 */
#include "App/UI/Settings/PadView/PadView.h"

#include "App/UI/SymbolPainter.h"
#include "App/UI/Settings/Theme/EdgeStyle.h"
#include "App/UI/Settings/Art/HeroPaths.h"
#include "Platform/Appearance/AppearanceSource.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumaret {

namespace {

// Side of the square the corner symbol is centred in, in picture units.
constexpr double symbolFrame = 24;

// Linear mix per RGBA channel: t of 0 gives from, 1 gives to, and 0.5 halfway, so red 0 to 1 gives
// 0.5.
QColor mixed(const QColor& from, const QColor& to, double t) {
    const auto lerp = [t](float a, float b) { return static_cast<float>(a + (b - a) * t); };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
                            lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}

// Flat caps and mitre joins with a limit of 10 keep ring corners sharp rather than rounded.
QPen ringPen(const QColor& color, double width) {
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

} // namespace

QPainterPath Porthole::path() {
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width, height), radius, radius);
    return path;
}

void Porthole::finish(QPainter& picture, const PadPalette& pal, double px, bool glass) {
    // The clip applies even for glass; only the rim is skipped then.
    keepInside(picture, path(), QRectF(QPointF(0, 0), PadDrawing::size));
    if (glass)
        return;
    picture.save();
    picture.setBrush(Qt::NoBrush);
    picture.setPen(QPen(pal.heroRim.toQColor(), px));
    // Insetting by half the pen width keeps the whole stroke inside the clip, which would
    // otherwise cut off half of it; the radius shrinks by the same amount so the rim follows the
    // outline.
    const double inset = px / 2;
    picture.drawRoundedRect(QRectF(0, 0, width, height).adjusted(inset, inset, -inset, -inset),
                            radius - inset, radius - inset);
    picture.restore();
}

PadDrawing::PadDrawing(LiveTouches& live, PictureClock clock)
    : live_(live), clock_(std::move(clock)) {
    // The callback captures this, so the subscription must not outlive the drawing.
    liveSubscription_ = live_.subscribe([this](const LiveTouches::Points&) { touchesChanged(); });
}

void PadDrawing::setInputs(const PadDrawingInputs& inputs) {
    // Equal inputs are ignored only after the first evaluation; before it, the inputs are just
    // stored and the first paint evaluates them.
    if (evaluated_ && inputs == inputs_)
        return;
    inputs_ = inputs;
    if (evaluated_) {
        reevaluate(now());
        // New inputs can change the edge width or layout, and with them which edges a resting
        // finger touches.
        touchesChanged();
    }
}

void PadDrawing::reevaluate(double now) {
    const PadPalette pal = PadPalette::resolve(appearance_);
    const bool reduce = appearance_.reduceMotion;
    const PadDrawingLook look = PadDrawingLook::make(inputs_, pal, reduce, pausedBefore_);
    // The first evaluation snaps every channel to its value; later ones retarget each channel
    // toward the new value over its fade's seconds, starting now.
    const bool first = !evaluated_;
    const auto apply = [&](PadAnimatedValue& channel, const PadFade& fade) {
        if (first)
            channel.reset(fade.value);
        else
            channel.retarget(fade.value, fade.seconds, now);
    };
    for (std::size_t i = 0; i < 4; ++i) {
        apply(channels_.footprint[i], look.footprint[i]);
        apply(channels_.glow[i], look.glow[i]);
        apply(channels_.ring[i], look.ring[i]);
        apply(channels_.assignedDisc[i], look.assignedDisc[i]);
        apply(channels_.unassignedDisc[i], look.unassignedDisc[i]);
        apply(channels_.puckRing[i], look.puckRing[i]);
        apply(channels_.puck[i], look.puck[i]);
    }
    apply(channels_.touchGlows, look.touchGlows);
    apply(channels_.rails, look.rails);
    apply(channels_.railsGrayscale, look.railsGrayscale);
    apply(channels_.fingers, look.fingers);

    const QColor ring = pal.ringHover.toQColor();
    if (first) {
        ringFrom_ = ringTo_ = ring;
        channels_.ringColor.reset(1);
    } else if (ring != ringTo_) {
        ringFrom_ = ringColor(now);
        ringTo_ = ring;
        channels_.ringColor.reset(0);
        channels_.ringColor.retarget(1, PadDurations::of(ringColorSeconds, reduce), now);
    }

    look_ = look;
    // Stored only after the look is made, so the next make sees the paused state of the previous
    // evaluation.
    pausedBefore_ = inputs_.paused;
    evaluated_ = true;
    // Reapplies the same touched edges so the touch glows take up the new palette and motion
    // setting.
    touchGlows_.setTouched(touchGlows_.touched(), pal, reduce, now);
}

void PadDrawing::touchesChanged() {
    // Before the first evaluation nothing is ready to compute, so only the listener is told; the
    // first paint calls back here once it has evaluated.
    if (!evaluated_) {
        if (onTouches)
            onTouches();
        return;
    }
    const EdgeSet touched =
        TouchGlows::touchedEdges(live_.points(), inputs_.edgeWidth, inputs_.layout.edges);
    // Glows are restarted only when the set of touched edges changes, not on every finger
    // movement; the listener is told either way so the fingertips repaint.
    if (touched != touchGlows_.touched())
        touchGlows_.setTouched(touched, PadPalette::resolve(appearance_),
                               appearance_.reduceMotion, now());
    if (onTouches)
        onTouches();
}

QColor PadDrawing::ringColor(double now) const {
    return mixed(ringFrom_, ringTo_, channels_.ringColor.value(now));
}

bool PadDrawing::isAnimating() const {
    const double t = now();
    const auto moving = [t](const PadAnimatedValue& v) { return v.isMoving(t); };
    const Channels& c = channels_;
    for (std::size_t i = 0; i < 4; ++i)
        if (moving(c.footprint[i]) || moving(c.glow[i]) || moving(c.ring[i]) ||
            moving(c.assignedDisc[i]) || moving(c.unassignedDisc[i]) || moving(c.puckRing[i]) ||
            moving(c.puck[i]))
            return true;
    return moving(c.touchGlows) || moving(c.rails) || moving(c.railsGrayscale) ||
           moving(c.fingers) || moving(c.ringColor) || touchGlows_.isAnimating(t);
}

PadDrawing::Repaints PadDrawing::repaints() const {
    Repaints r;
    r.body = body_.repaints();
    for (std::size_t i = 0; i < 4; ++i) {
        r.footprints += footprints_[i].repaints();
        r.glows += glows_[i].repaints();
        r.discs += assignedDiscs_[i].repaints() + unassignedDiscs_[i].repaints();
    }
    r.touchGlows = touchGlows_.repaints();
    r.rails = rails_.repaints();
    r.railsGrey = railsGreyRepaints_;
    return r;
}

void PadDrawing::paint(QPainter& painter) {
    const double t = now();
    const Appearance appearance = AppearanceSource::now();
    // The appearance is read on every paint; a change re-evaluates the look, and the first paint
    // also computes the touched edges.
    if (!evaluated_ || appearance != appearance_) {
        appearance_ = appearance;
        const bool first = !evaluated_;
        reevaluate(t);
        if (first)
            touchesChanged();
    }
    const PadPalette pal = PadPalette::resolve(appearance_);
    const QPaintDevice* device = painter.device();
    // px comes from the device pixel ratio and sizes the rim, rails and discs; pixelScale is what
    // the caches and the frame are rendered at.
    const double px = PadViewModel::px(device != nullptr ? device->devicePixelRatioF() : 1);
    const double pixelScale = devicePixelsPerUnit(painter);

    prepareFrame(frame_, size, pixelScale);

    QPainter picture;
    beginPicture(picture, frame_);
    picture.setRenderHint(QPainter::Antialiasing);
    paintLayers(picture, pixelScale, px, pal, t);
    // The porthole clip comes after all layers, so nothing shows past the rounded outline.
    Porthole::finish(picture, pal, px, glass_);
    picture.end();
    painter.drawImage(QPointF(0, 0), frame_);
}

void PadDrawing::paintLayers(QPainter& p, double pixelScale, double px, const PadPalette& pal,
                             double t) {
    const HeroPaths& paths = HeroPaths::shared();
    const Channels& c = channels_;

    const PadBody body{pal, px, !glass_, !card_};
    body_.update(body.key(), PadBody::bounds(), pixelScale, [&](QPainter& q) { body.paint(q); });
    body_.draw(p, 1);

    for (Edge edge : allCases<Edge>()) {
        const std::size_t i = indexOf(edge);
        const ColorValue color =
            look_.footprintColored[i] ? EdgeStyle::colors(edge).mid : pal.footNeutral;
        const Footprint footprint{&paths.footprints.at(inputs_.edgeWidth).at(edge),
                                  {toQPointF(paths.footGrad.at(inputs_.edgeWidth).at(edge).first),
                                   toQPointF(paths.footGrad.at(inputs_.edgeWidth).at(edge).second)},
                                  &paths.glass,
                                  color};
        const double opacity = c.footprint[i].value(t);
        if (opacity <= 0)
            continue; // painted when first shown
        // The cache key is edge width, edge and colour, so a colour switch repaints only that
        // footprint.
        footprints_[i].update({inputs_.edgeWidth, edge, color}, footprint.bounds(), pixelScale,
                              [&](QPainter& q) { footprint.paint(q); });
        footprints_[i].draw(p, opacity);
    }

    for (Edge edge : allCases<Edge>()) {
        const std::size_t i = indexOf(edge);
        const double opacity = c.glow[i].value(t);
        if (opacity <= 0)
            continue;
        const RailGlow glow{edge, 8, &paths.glows.at(edge), std::nullopt};
        glows_[i].update(glow.key(), glow.bounds(), pixelScale, [&](QPainter& q) { glow.paint(q); });
        glows_[i].draw(p, opacity);
    }

    // The channel value goes in as the overall strength of the touch glows.
    touchGlows_.paint(p, pixelScale, pal, t, c.touchGlows.value(t));

    const RailsLayer rails{inputs_.layout.edges, pal, px};
    // The rails cache is updated even while greyed, since the grey copy is made from its image.
    rails_.update(rails.key(), RailsLayer::bounds(), pixelScale, [&](QPainter& q) { rails.paint(q); });
    const double grey = c.railsGrayscale.value(t);
    const double railsOpacity = c.rails.value(t);
    if (grey <= 0) {
        rails_.draw(p, railsOpacity);
    } else {
        // Keyed by the rails' repaint count and the grey amount: the copy is rebuilt when the
        // rails repaint or the amount moves, such as on every frame of a grey fade, and reused
        // while both hold still.
        const GreyKey key{rails_.repaints(), grey};
        if (!railsGreyKey_ || *railsGreyKey_ != key) {
            railsGrey_ = rails_.image().copy();
            applyGrayscale(railsGrey_, grey);
            railsGreyKey_ = key;
            ++railsGreyRepaints_;
        }
        p.save();
        // Multiplying keeps any opacity the painter already has.
        p.setOpacity(p.opacity() * railsOpacity);
        p.drawImage(rails_.origin(), railsGrey_);
        p.restore();
    }

    const QColor ring = ringColor(t);
    for (Edge edge : allCases<Edge>()) {
        const double opacity = c.ring[indexOf(edge)].value(t);
        if (opacity <= 0)
            continue;
        p.save();
        p.setOpacity(opacity);
        p.setBrush(Qt::NoBrush);
        p.setPen(ringPen(ring, pal.ringWidth));
        p.drawPath((pal.dark ? paths.rings : paths.ringsLight).at(edge).path);
        p.restore();
    }

    paintPucks(p, pixelScale, px, pal, t);

    const double fingers = c.fingers.value(t);
    if (fingers > 0 && !live_.points().empty()) {
        p.save();
        p.setOpacity(fingers);
        Fingertips{live_.points(), inputs_.edgeWidth, inputs_.layout.edges, look_.fingerSpots}
            .paint(p, pal);
        p.restore();
    }
}

void PadDrawing::paintPucks(QPainter& p, double pixelScale, double px, const PadPalette& pal,
                            double t) {
    const HeroPaths& paths = HeroPaths::shared();
    const Channels& c = channels_;
    const QColor ring = ringColor(t);
    for (Corner corner : allCases<Corner>()) {
        const std::size_t i = indexOf(corner);
        // The puck channel fades the whole corner: disc, symbol and ring opacities are all
        // multiplied by it, so a hidden puck skips all three.
        const double group = c.puck[i].value(t);
        const ArtPath& disc = paths.pucks.at(corner);
        if (group <= 0)
            continue;
        const double onOpacity = group * c.assignedDisc[i].value(t);
        const double offOpacity = group * c.unassignedDisc[i].value(t);
        // Assigned and unassigned discs cross-fade on channels of their own, so both can show
        // during a change.
        if (onOpacity > 0) {
            const PuckDisc on{&disc, true, pal, px};
            assignedDiscs_[i].update(on.key(), on.bounds(), pixelScale,
                                     [&](QPainter& q) { on.paint(q); });
            assignedDiscs_[i].draw(p, onOpacity);
        }
        if (offOpacity > 0) {
            const PuckDisc off{&disc, false, pal, px};
            unassignedDiscs_[i].update(off.key(), off.bounds(), pixelScale,
                                       [&](QPainter& q) { off.paint(q); });
            unassignedDiscs_[i].draw(p, offOpacity);
        }

        const CornerAction action = PadViewModel::action(inputs_.layout, corner);
        const bool assigned = action != CornerAction::none;
        const Point center = paths.puckCenters.at(corner);
        // A symbolFrame-sized square centred on the puck: a centre of (100, 50) gives the square
        // from (88, 38) to (112, 62).
        const QRectF frame(center.x - symbolFrame / 2, center.y - symbolFrame / 2, symbolFrame,
                           symbolFrame);
        p.save();
        p.setOpacity(group);
        // The symbol comes from the corner's action and its size also from the puck's distance;
        // unassigned corners use the off colour.
        SymbolPainter::draw(p, PadViewModel::dotSymbol(action), frame,
                            PadViewModel::symbolSize(action, paths.puckFar.at(corner)),
                            (assigned ? pal.puckSymbol : pal.puckOffSymbol).toQColor());
        const double ringOpacity = c.puckRing[i].value(t);
        if (ringOpacity > 0) {
            // The ring's opacity is relative to the puck's, so it is set after the symbol is
            // drawn; restore undoes both.
            p.setOpacity(group * ringOpacity);
            p.setBrush(Qt::NoBrush);
            p.setPen(ringPen(ring, pal.ringWidth));
            p.drawPath(paths.puckRings.at(corner).path);
        }
        p.restore();
    }
}

} // namespace lumaret

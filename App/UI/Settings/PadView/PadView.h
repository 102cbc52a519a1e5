#pragma once

#include "App/UI/Settings/PadView/LiveTouches.h"
#include "App/UI/Settings/Theme/PadPalette.h"
#include "App/UI/Settings/PadView/PadViewAnimation.h"
#include "App/UI/Settings/PadView/PadViewLayers.h"
#include "App/UI/Settings/PadView/PadViewModel.h"
#include "App/UI/Settings/PadView/PadViewTouches.h"
#include "Platform/Appearance/Appearance.h"

#include <QImage>
#include <QPainterPath>
#include <QSizeF>

#include <array>
#include <functional>
#include <optional>

class QPainter;

namespace lumaret {

// The rounded window of the picture that every layer is clipped to: 624 x 282
// points at the origin with corners of 16, whatever it is asked to fill.
struct Porthole {
    static constexpr double width = 624;
    static constexpr double height = 282;
    static constexpr double radius = 16;
    static QPainterPath path();
    // Keeps only what lies inside the porthole (antialiased), then strokes the
    // rim inside its outline: one device pixel of the palette's rim colour, or
    // nothing on panel glass.
    static void finish(QPainter& picture, const PadPalette& pal, double px, bool glass);
};

// The picture of the trackpad on the main page: the pad, its bands, glows,
// rails, rings and pucks, lit for the hovered region, greyed while paused,
// with the fingers resting on the pad drawn live, in one 624 x 304-point
// picture. It takes no input of its own. Each static layer is an image that is
// painted again only when what it depends on changes; hover, pause and touches
// move only opacities and grey, which animate along the pad curve on the
// injected clock. The appearance is read each time it paints. Main thread only.
class PadDrawing {
public:
    static constexpr QSizeF size{624, 304};

    // The ring strokes of the hovered region change colour over this long.
    static constexpr double ringColorSeconds = PadDurations::regionLight;

    PadDrawing(LiveTouches& live, PictureClock clock);
    PadDrawing(const PadDrawing&) = delete;
    PadDrawing& operator=(const PadDrawing&) = delete;

    // The picture's inputs: settings, hovered region, pause; `card`: inside the
    // glass card (no slab); `glass`: on panel glass (no ground, clear rim).
    void setInputs(const PadDrawingInputs& inputs);
    void setCard(bool card) { card_ = card; }
    void setGlass(bool glass) { glass_ = glass; }
    const PadDrawingInputs& inputs() const { return inputs_; }

    // Paints the picture in the painter's current coordinates, 624 x 304 units.
    void paint(QPainter& painter);
    // Some opacity or grey is still moving: paint again on the next refresh.
    bool isAnimating() const;

    // Called on every publish of the live feed: the fingers moved.
    std::function<void()> onTouches;

    // What the layers are moving to.
    const PadDrawingLook& look() const { return look_; }
    const Appearance& appearance() const { return appearance_; }

    // How often each cached layer was painted; for tests and benchmarks.
    struct Repaints {
        int body = 0;
        int footprints = 0;
        int glows = 0;
        int touchGlows = 0;
        int rails = 0;
        int railsGrey = 0;
        int discs = 0;
        int total() const { return body + footprints + glows + touchGlows + rails + railsGrey + discs; }
        bool operator==(const Repaints&) const = default;
    };
    Repaints repaints() const;

private:
    struct Channels {
        PerEdge<PadAnimatedValue> footprint;
        PerEdge<PadAnimatedValue> glow;
        PadAnimatedValue touchGlows;
        PadAnimatedValue rails;
        PadAnimatedValue railsGrayscale;
        PerEdge<PadAnimatedValue> ring;
        PerCorner<PadAnimatedValue> assignedDisc;
        PerCorner<PadAnimatedValue> unassignedDisc;
        PerCorner<PadAnimatedValue> puckRing;
        PerCorner<PadAnimatedValue> puck;
        PadAnimatedValue fingers;
        PadAnimatedValue ringColor; // 0: the previous colour, 1: the current one
    };

    void reevaluate(double now);
    void touchesChanged();
    double now() const { return clock_(); }
    void paintLayers(QPainter& painter, double pixelScale, double px, const PadPalette& pal,
                     double now);
    void paintPucks(QPainter& painter, double pixelScale, double px, const PadPalette& pal,
                    double now);
    QColor ringColor(double now) const;

    LiveTouches& live_;
    Subscription liveSubscription_;
    PictureClock clock_;
    PadDrawingInputs inputs_;
    bool card_ = false;
    bool glass_ = false;
    Appearance appearance_;
    PadDrawingLook look_;
    Channels channels_;
    bool evaluated_ = false;
    std::optional<bool> pausedBefore_;
    QColor ringFrom_;
    QColor ringTo_;

    PictureLayer<PadBody::Key> body_;
    std::array<PictureLayer<Footprint::Key>, 4> footprints_;
    std::array<PictureLayer<RailGlow::Key>, 4> glows_;
    TouchGlows touchGlows_;
    PictureLayer<RailsLayer::Key> rails_;
    struct GreyKey {
        int railsRepaint;
        double amount;
        bool operator==(const GreyKey&) const = default;
    };
    QImage railsGrey_;
    std::optional<GreyKey> railsGreyKey_;
    int railsGreyRepaints_ = 0;
    std::array<PictureLayer<PuckDisc::Key>, 4> assignedDiscs_;
    std::array<PictureLayer<PuckDisc::Key>, 4> unassignedDiscs_;
    QImage frame_;
};

} // namespace lumaret

#pragma once

#include "App/UI/Settings/PadView/PadViewLayers.h"
#include "Kit/Gesture/ActionLayout.h"
#include "Kit/Gesture/EdgeSpan.h"
#include "Kit/Gesture/GestureGeometry.h"
#include "Platform/Appearance/Appearance.h"

#include <QImage>
#include <QSizeF>

#include <map>
#include <optional>

class QPainter;

namespace lumaret {

// The picture at the top of the active-area page: the pad under the hero
// camera with its rails greyed down, every edge's faint band, and for each
// edge with an action the part of its band where a slide may start, in the
// edge's colour, brighter for the hovered edge. Passive, with no live touches.
// The pad and the rails are cached images that the spans never repaint.
// Main thread only.
class AreaDrawing {
public:
    static constexpr QSizeF size{624, 304};
    // The rails show at this share of the palette's corner-mode opacity.
    static constexpr double railsShare = 0.6;

    struct Inputs {
        ActionLayout layout;
        EdgeWidth edgeWidth = EdgeWidth::medium;
        std::map<Edge, EdgeSpan> spans;
        std::optional<Edge> hover;
        // Inside the picture card, whose island stands for the pad.
        bool card = false;
        bool operator==(const Inputs&) const = default;
    };

    void setInputs(Inputs inputs) { inputs_ = std::move(inputs); }
    const Inputs& inputs() const { return inputs_; }
    // On panel glass: no porthole ground, a clear rim.
    void setGlass(bool glass) { glass_ = glass; }

    // Paints in the painter's current coordinates, 624 x 304 units, in the
    // appearance of this moment.
    void paint(QPainter& painter);

    struct Repaints {
        int body = 0;
        int rails = 0;
        int railsGrey = 0;
        bool operator==(const Repaints&) const = default;
    };
    Repaints repaints() const { return {body_.repaints(), rails_.repaints(), railsGreyRepaints_}; }

private:
    void paintSpans(QPainter& painter, const PadPalette& pal) const;

    Inputs inputs_;
    bool glass_ = false;
    PictureLayer<PadBody::Key> body_;
    PictureLayer<RailsLayer::Key> rails_;
    QImage railsGrey_;
    int railsGreyFor_ = -1;
    double railsGreyAmount_ = -1;
    int railsGreyRepaints_ = 0;
    QImage frame_;
};

} // namespace lumaret

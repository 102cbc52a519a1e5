#pragma once

#include "App/UI/Settings/Art/ArtPath.h"
#include "App/UI/Settings/Theme/ColorValue.h"
#include "App/UI/Settings/Theme/PadPalette.h"
#include "App/UI/Settings/Art/RailArt.h"
#include "Kit/Drawing/PadCamera.h"
#include "Kit/Gesture/Actions.h"

#include <QPainter>

#include <optional>

namespace lumaret {

// The painters every trackpad drawing shares, so a slab or a rail looks the same
// at every size; only `scale` (the drawing's size relative to the hero picture)
// and `px` (one device pixel in the drawing's units) differ. Main thread only;
// they keep no state.
struct PadArt {
    PadArt() = delete;

    struct SlabColors {
        ColorValue far;
        ColorValue near;
        ColorValue sideTop;
        ColorValue sideBottom;
    };
    struct RailColors {
        ColorValue from;
        ColorValue to;
    };

    // The slab's shadow (unless transparency is reduced), its side, then its top.
    // Without `colors` the palette's pad and side colours are used.
    static void slab(QPainter& g, const ArtPath& top, const ArtPath& side, const PadPalette& pal,
                     double scale, const std::optional<SlabColors>& colors = std::nullopt);
    // One rail: shadow, body, an inner rim inside the body and an outer rim
    // outside it. Without `colors` the edge's own colours are used; `edge` serves
    // only for that.
    static void rail(QPainter& g, const RailArt& art, Edge edge, const PadPalette& pal, double px,
                     double scale, const std::optional<RailColors>& colors = std::nullopt);
    // A projected rounded rectangle; `rect` in glass millimetres.
    static ArtPath roundRect(const PadCamera& camera, const Rect& rect, double radius);
};

} // namespace lumaret

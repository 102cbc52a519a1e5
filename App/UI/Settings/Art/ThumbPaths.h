#pragma once

#include "App/UI/Settings/Art/ArtPath.h"
#include "App/UI/Settings/Art/RailArt.h"
#include "Kit/Drawing/PadCamera.h"
#include "Kit/Gesture/Actions.h"
#include "Kit/Gesture/GestureGeometry.h"

#include <map>

namespace lumaret {

// Everything a small card of the thumbnail view draws, for each edge width,
// projected once with the thumbnail camera.
struct ThumbPaths {
    // The band of one edge: a rounded rectangle pressed against the glass edge.
    struct Band {
        ArtPath path;
        ArtAxis axis;
        // The rectangle in glass millimetres, before projection.
        Rect rect;
        bool operator==(const Band&) const = default;
    };

    PadCamera camera;
    ArtPath glass;
    ArtPath side;
    std::map<EdgeWidth, std::map<Edge, RailArt>> rails;
    std::map<EdgeWidth, std::map<Edge, Band>> bands;

    ThumbPaths();

    static const ThumbPaths& shared();
    // The cards' size relative to the hero picture.
    static double scale();
    static int buildCount();

    // The rail thickness and band depth of the cards for an edge width.
    static double railThickness(EdgeWidth width);
    static double bandDepth(EdgeWidth width);
};

} // namespace lumaret

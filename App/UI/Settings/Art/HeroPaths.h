#pragma once

#include "App/UI/Settings/Art/ArtPath.h"
#include "App/UI/Settings/Art/RailArt.h"
#include "Kit/Drawing/PadCamera.h"
#include "Kit/Drawing/PadLayout.h"
#include "Kit/Gesture/Actions.h"
#include "Kit/Gesture/GestureGeometry.h"

#include <map>

namespace lumaret {

// Everything the large trackpad picture fills and strokes, projected once: a
// redraw only paints these paths. Every map holds every key.
struct HeroPaths {
    PadCamera camera;
    PadLayout layout;
    // The glass slab's top and its silhouette.
    ArtPath glass;
    ArtPath side;
    // An open line along the glass's back edge between its rounded corners.
    ArtPath farLip;
    std::map<Edge, RailArt> rails;
    std::map<Edge, ArtPath> glows;
    std::map<Edge, ArtPath> touchGlows;
    std::map<Edge, ArtPath> rings;
    std::map<Edge, ArtPath> ringsLight;
    std::map<Edge, Rect> railBounds;
    std::map<Corner, Point> puckCenters;
    std::map<Corner, ArtPath> pucks;
    std::map<Corner, ArtPath> puckRings;
    std::map<Corner, bool> puckFar;
    std::map<EdgeWidth, std::map<Edge, ArtPath>> footprints;
    std::map<EdgeWidth, std::map<Edge, ArtAxis>> footGrad;
    std::map<Edge, Point> labelCenter;

    explicit HeroPaths(const PadCamera& camera);

    // Built on first use for the hero camera, then kept.
    static const HeroPaths& shared();
    // How many HeroPaths this process has built.
    static int buildCount();
};

} // namespace lumaret

#pragma once

#include "App/UI/Settings/Art/ArtPath.h"
#include "Kit/Drawing/PadCamera.h"
#include "Kit/Drawing/PadLayout.h"
#include "Kit/Gesture/Actions.h"

namespace lumaret {

// One rail of a trackpad drawing, projected once for its camera.
struct RailArt {
    // The capsule outline.
    ArtPath body;
    // Along the rail: the projections of the rail's segment ends a and b.
    ArtAxis grad;
    // Across the rail at its middle.
    ArtAxis rim;

    RailArt(const PadCamera& camera, const PadLayout& layout, Edge edge);

    bool operator==(const RailArt&) const = default;
};

} // namespace lumaret

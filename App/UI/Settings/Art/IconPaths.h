#pragma once

#include "App/UI/Settings/Art/ArtPath.h"
#include "App/UI/Settings/Art/RailArt.h"
#include "Kit/Gesture/Actions.h"

#include <map>

namespace lumaret {

// The application icon's trackpad for one side length: the deck slab and the
// four rails, seen in perspective by the icon camera.
struct IconPaths {
    ArtPath top;
    ArtPath side;
    std::map<Edge, RailArt> rails;
    // How much smaller than the hero picture this drawing is; blurs and offsets
    // scale with it.
    double scale = 0;

    explicit IconPaths(double sideLength);

    // Memoised by exact side value, for the life of the process. Main thread only.
    static const IconPaths& shared(double sideLength);
    static int buildCount();
};

} // namespace lumaret

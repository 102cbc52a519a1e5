#pragma once

#include "Platform/Overlay/OverlayImage.h"

#include <functional>

namespace lumaret {

// A surface of our own above every window, for the heads-up display where the
// toolkit cannot make such a window (Wayland). It sits at the top centre of
// the screen the compositor picks (or its primary one), never takes the
// keyboard, lets the pointer through and is never tiled. Main thread only.
class OverlaySurface {
public:
    virtual ~OverlaySurface() = default;

    // Shows `image` (or replaces the one shown) `topGap` pixels below the top
    // edge, at `opacity` (0...1). False when the compositor is gone.
    virtual bool show(const OverlayImage& image, int topGap, double opacity) = 0;
    // Fades what is shown; nothing when nothing is.
    virtual void setOpacity(double opacity) = 0;
    virtual void hide() = 0;
    // Device pixels to a point on the screen the surface shows on (or, before
    // it shows, the best guess): pictures drawn at it stay sharp.
    virtual int scale() const = 0;

    // Called when scale() changes while a picture shows, for a new one.
    std::function<void()> scaleChanged;
};

} // namespace lumaret

#pragma once

#include "Platform/Overlay/OverlaySurface.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lumaret {

class ReadableWatch;
class X11Connection;

// The overlay as an X window of an X connection of our own, for a toolkit
// that runs on Wayland where the compositor keeps unmanaged X windows (served
// by XWayland) above full-screen ones: override-redirect, so never managed,
// focused or listed; 32-bit ARGB, so the compositor blends it; with an empty
// input shape, so the pointer passes through. It sits at the top centre of the
// primary monitor's work area (below the desktop's bars, as the toolkit's
// windows do). Events are read on the main queue.
class X11Overlay final : public OverlaySurface {
public:
    // Connects to the X server of $DISPLAY (or `display`); nullptr when there
    // is none, or it has no 32-bit visual or no XFixes to let input through.
    static std::unique_ptr<X11Overlay> open(const char* display = nullptr);
    ~X11Overlay() override;
    X11Overlay(const X11Overlay&) = delete;
    X11Overlay& operator=(const X11Overlay&) = delete;

    bool show(const OverlayImage& image, int topGap, double opacity) override;
    void setOpacity(double opacity) override;
    void hide() override;
    // The X screen's scale from its Xft.dpi resource: X clients draw their
    // own pixels, at the scale the desktop's settings daemon sets there. Read
    // when the box appears; a showing keeps it, as it keeps its monitor.
    int scale() const override;

    // The window's class and instance names (WM_CLASS).
    static constexpr const char* windowClass = "lumaret-hud";

private:
    struct Area {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    explicit X11Overlay(std::unique_ptr<X11Connection> connection);
    bool createWindow(std::uint32_t visual);
    Area screenArea();
    Area monitor();
    void place();
    void draw();
    void read();
    bool isOpen() const;

    std::unique_ptr<X11Connection> x11_;
    std::uint32_t window_ = 0;
    std::uint32_t gc_ = 0;
    bool serverIsLittleEndian_ = true;
    bool mapped_ = false;
    // Where the box goes, read when it appears: a showing stays on its monitor.
    Area monitor_;
    mutable int scale_ = 1;
    OverlayImage image_;
    int topGap_ = 0;
    double opacity_ = 1;
    std::vector<std::uint32_t> pixels_;
    std::unique_ptr<ReadableWatch> watch_;
};

} // namespace lumaret

#pragma once

#include "Platform/Overlay/OutputScales.h"
#include "Platform/Overlay/OverlaySurface.h"
#include "Platform/Wayland/WaylandConnection.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct wl_buffer;
struct wl_output;
struct wl_compositor;
struct wl_shm;
struct wl_surface;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;

namespace lumaret {

class ReadableWatch;

// The overlay as a layer-shell surface of a Wayland client of our own: the
// overlay layer, anchored to the top edge, an empty input region and no
// keyboard interactivity, drawn from shared-memory buffers at the scale of
// the outputs it is on. Events from the compositor are read on the main queue.
class LayerShellOverlay final : public OverlaySurface {
public:
    // Connects to the compositor of $WAYLAND_DISPLAY (or `display`); nullptr
    // when there is none or it offers no layer shell.
    static std::unique_ptr<LayerShellOverlay> open(const char* display = nullptr);
    ~LayerShellOverlay() override;

    bool show(const OverlayImage& image, int topGap, double opacity) override;
    void setOpacity(double opacity) override;
    void hide() override;
    int scale() const override { return scale_; }

    // The namespace the compositor sees the surface under.
    static constexpr const char* surfaceNamespace = "lumaret-hud";

private:
    struct Buffer {
        LayerShellOverlay* owner = nullptr;
        wl_buffer* buffer = nullptr;
        void* data = nullptr;
        std::size_t size = 0;
        int width = 0;
        int height = 0;
        bool busy = false;
    };

    explicit LayerShellOverlay(std::unique_ptr<WaylandConnection> connection);
    bool bindGlobals();
    void createSurface();
    void destroySurface();
    void draw();
    Buffer* freeBuffer(int width, int height);
    static void release(Buffer& buffer);
    void read();
    void updateScale();

    static void onConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                            std::uint32_t width, std::uint32_t height);
    static void onClosed(void* data, zwlr_layer_surface_v1* layer);
    static void onBufferRelease(void* data, wl_buffer* buffer);
    static void onEnter(void* data, wl_surface* surface, wl_output* output);
    static void onLeave(void* data, wl_surface* surface, wl_output* output);

    std::unique_ptr<WaylandConnection> connection_;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    zwlr_layer_shell_v1* layerShell_ = nullptr;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layer_ = nullptr;
    bool configured_ = false;
    // A frame waits for a buffer the compositor still reads.
    bool drawPending_ = false;
    std::array<Buffer, 2> buffers_{};
    OverlayImage image_;
    int topGap_ = 0;
    double opacity_ = 1;
    std::unique_ptr<OutputScales> outputs_;
    // The outputs the surface shows on, and the largest of their scales (kept
    // from the last surface while none is on screen).
    std::vector<wl_output*> entered_;
    int scale_ = 1;
    std::unique_ptr<ReadableWatch> watch_;
};

} // namespace lumaret

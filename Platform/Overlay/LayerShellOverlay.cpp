/*
 * Shows an overlay image as a layer-shell surface over its own Wayland connection. open binds the
 * compositor, shm and layer-shell globals, tracks the outputs, and watches the connection's
 * descriptor so that read dispatches compositor events. show makes a new surface when there is
 * none or the top gap changed, and otherwise resizes the existing one. draw does nothing until the
 * surface is configured. It then fades the image into one of two shared-memory buffers and commits
 * it. A buffer stays busy until the compositor releases it; a draw that found none free runs again
 * on that release. Enter and leave events track the surface's outputs, and a change in their
 * largest scale is reported through scaleChanged.
 */
#include "Platform/Overlay/LayerShellOverlay.h"

#include "Platform/Dispatch/ReadableWatch.h"

#include <wayland-client.h>
// The generated header names an argument after a C++ keyword.
#define namespace name_space
#include <wlr-layer-shell-unstable-v1-client-protocol.h>
#undef namespace

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lumaret {

std::unique_ptr<LayerShellOverlay> LayerShellOverlay::open(const char* display) {
    auto connection = std::make_unique<WaylandConnection>(display);
    // Without a layer shell on offer, no overlay object is made at all.
    if (!connection->isOpen() || connection->find(zwlr_layer_shell_v1_interface.name) == nullptr)
        return nullptr;
    // The constructor is private, which rules out make_unique.
    std::unique_ptr<LayerShellOverlay> overlay(new LayerShellOverlay(std::move(connection)));
    if (!overlay->bindGlobals())
        return nullptr;
    return overlay;
}

LayerShellOverlay::LayerShellOverlay(std::unique_ptr<WaylandConnection> connection)
    : connection_(std::move(connection)) {}

LayerShellOverlay::~LayerShellOverlay() {
    // The watch goes first, because its callback calls read on this overlay.
    watch_.reset();
    destroySurface();
    for (Buffer& buffer : buffers_)
        release(buffer);
    outputs_.reset();
    if (layerShell_ != nullptr)
        zwlr_layer_shell_v1_destroy(layerShell_);
    if (shm_ != nullptr)
        wl_shm_destroy(shm_);
    if (compositor_ != nullptr)
        wl_compositor_destroy(compositor_);
    // The destroy requests above are only queued; this sends them before connection_ goes with the
    // overlay.
    connection_->flush();
}

bool LayerShellOverlay::bindGlobals() {
    // Version 4 of the compositor damages in buffer pixels.
    compositor_ = connection_->bind<wl_compositor>(wl_compositor_interface, 4);
    shm_ = connection_->bind<wl_shm>(wl_shm_interface, 1);
    layerShell_ = connection_->bind<zwlr_layer_shell_v1>(zwlr_layer_shell_v1_interface, 3);
    // A compositor whose version is below 4 is refused, because draw damages in buffer pixels.
    if (compositor_ == nullptr || shm_ == nullptr || layerShell_ == nullptr ||
        wl_compositor_get_version(compositor_) < 4)
        return false;
    outputs_ = std::make_unique<OutputScales>(*connection_);
    // Only a scale change on an output the surface is on can change the overlay's scale.
    outputs_->changed = [this](wl_output* output) {
        if (std::find(entered_.begin(), entered_.end(), output) != entered_.end())
            updateScale();
    };
    // The outputs are bound before the roundtrip, so their scale events arrive during it and
    // largest below sees them.
    outputs_->sync();
    watch_ = ReadableWatch::create(connection_->fileDescriptor(), [this] { read(); });
    if (watch_ == nullptr || !connection_->roundtrip())
        return false;
    // Until a surface is on an output, the sharpest guess.
    scale_ = outputs_->largest();
    return true;
}

void LayerShellOverlay::read() {
    // A broken connection leaves nothing to show on; show() reports it.
    if (!connection_->readAndDispatch())
        watch_.reset();
}

bool LayerShellOverlay::show(const OverlayImage& image, int topGap, double opacity) {
    if (!connection_->isOpen() || image.isEmpty())
        return false;
    outputs_->sync();
    // An output that sync let go of no longer counts among those entered.
    std::erase_if(entered_, [this](wl_output* output) { return !outputs_->scaleOf(output); });
    // Sizes are compared in points: 200x100 at scale 2 and 100x50 at scale 1 are both 100x50, so
    // neither is a resize.
    const bool resized = image.width / image.scale != image_.width / image_.scale ||
                         image.height / image.scale != image_.height / image_.scale;
    image_ = image;
    opacity_ = std::clamp(opacity, 0.0, 1.0);
    // The margin is set only when a surface is created, so a new top gap needs a new surface.
    if (layer_ == nullptr || topGap != topGap_) {
        topGap_ = topGap;
        destroySurface();
        createSurface();
    } else if (resized) {
        zwlr_layer_surface_v1_set_size(layer_,
                                       static_cast<std::uint32_t>(image_.width / image_.scale),
                                       static_cast<std::uint32_t>(image_.height / image_.scale));
        // The new size applies with the next buffer, once configured again.
        configured_ = false;
        wl_surface_commit(surface_);
    }
    // Before the first configure this does nothing; onConfigure draws then.
    draw();
    return connection_->flush();
}

void LayerShellOverlay::setOpacity(double opacity) {
    // With no surface, the opacity is not stored either; the next show passes its own.
    if (layer_ == nullptr)
        return;
    opacity_ = std::clamp(opacity, 0.0, 1.0);
    draw();
    connection_->flush();
}

void LayerShellOverlay::hide() {
    destroySurface();
    connection_->flush();
}

void LayerShellOverlay::createSurface() {
    static const zwlr_layer_surface_v1_listener listener = {
        .configure = &LayerShellOverlay::onConfigure,
        .closed = &LayerShellOverlay::onClosed,
    };
    static const wl_surface_listener surfaceListener = {
        .enter = &LayerShellOverlay::onEnter,
        .leave = &LayerShellOverlay::onLeave,
    };
    surface_ = wl_compositor_create_surface(compositor_);
    wl_surface_add_listener(surface_, &surfaceListener, this);
    // Input passes through to the windows underneath.
    wl_region* none = wl_compositor_create_region(compositor_);
    wl_surface_set_input_region(surface_, none);
    wl_region_destroy(none);
    layer_ = zwlr_layer_shell_v1_get_layer_surface(
        layerShell_, surface_, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, surfaceNamespace);
    zwlr_layer_surface_v1_add_listener(layer_, &listener, this);
    // Sizes are in points: pixels divided by the image's scale.
    zwlr_layer_surface_v1_set_size(layer_, static_cast<std::uint32_t>(image_.width / image_.scale),
                                   static_cast<std::uint32_t>(image_.height / image_.scale));
    zwlr_layer_surface_v1_set_anchor(layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP);
    zwlr_layer_surface_v1_set_margin(layer_, topGap_, 0, 0, 0);
    // Zero: kept clear of the desktop's bars, and keeping nothing clear itself.
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, 0);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        layer_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    // This commit carries no buffer; it asks for the first configure, which draw waits for.
    configured_ = false;
    wl_surface_commit(surface_);
}

void LayerShellOverlay::destroySurface() {
    if (layer_ != nullptr)
        zwlr_layer_surface_v1_destroy(layer_);
    if (surface_ != nullptr)
        wl_surface_destroy(surface_);
    layer_ = nullptr;
    surface_ = nullptr;
    // A new surface gets enter events of its own.
    entered_.clear();
    configured_ = false;
    drawPending_ = false;
    // What a destroyed surface showed is read no more.
    for (Buffer& buffer : buffers_)
        buffer.busy = false;
}

void LayerShellOverlay::draw() {
    if (layer_ == nullptr || !configured_)
        return;
    Buffer* buffer = freeBuffer(image_.width, image_.height);
    if (buffer == nullptr) {
        // onBufferRelease retries once a buffer comes back.
        drawPending_ = true;
        return;
    }
    drawPending_ = false;
    fadeInto(image_, opacity_, static_cast<std::uint32_t*>(buffer->data));
    buffer->busy = true;
    // The compositor shows a buffer at this many pixels to a point.
    wl_surface_set_buffer_scale(surface_, image_.scale);
    wl_surface_attach(surface_, buffer->buffer, 0, 0);
    // The whole buffer is damaged, in buffer pixels, which version 4 of the compositor allows.
    wl_surface_damage_buffer(surface_, 0, 0, image_.width, image_.height);
    wl_surface_commit(surface_);
}

LayerShellOverlay::Buffer* LayerShellOverlay::freeBuffer(int width, int height) {
    static const wl_buffer_listener listener = {.release = &LayerShellOverlay::onBufferRelease};
    // An idle buffer that already has this size is reused as it is.
    for (Buffer& buffer : buffers_)
        if (!buffer.busy && buffer.buffer != nullptr && buffer.width == width &&
            buffer.height == height)
            return &buffer;
    // Otherwise the first idle slot is remade at the new size; with both busy there is none.
    for (Buffer& buffer : buffers_) {
        if (buffer.busy)
            continue;
        release(buffer);
        // ARGB8888 takes 4 bytes a pixel: 300x80 gives a stride of 1200 and a size of 96000.
        const std::size_t stride = static_cast<std::size_t>(width) * 4;
        const std::size_t size = stride * static_cast<std::size_t>(height);
        const int fd = ::memfd_create("lumaret-overlay", MFD_CLOEXEC);
        if (fd < 0)
            return nullptr;
        void* data = nullptr;
        // If ftruncate fails, data stays null and the failure branch runs.
        if (::ftruncate(fd, static_cast<off_t>(size)) == 0)
            data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        // The slot has already been released, so a failure leaves it empty and not busy.
        if (data == nullptr || data == MAP_FAILED) {
            ::close(fd);
            return nullptr;
        }
        wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<std::int32_t>(size));
        buffer.buffer = wl_shm_pool_create_buffer(
            pool, 0, width, height, static_cast<std::int32_t>(stride), WL_SHM_FORMAT_ARGB8888);
        // The buffer keeps the shared memory; the pool and the descriptor are not needed here any
        // more.
        wl_shm_pool_destroy(pool);
        ::close(fd);
        // The slot's address is stable in the array, so it can be the listener's data.
        wl_buffer_add_listener(buffer.buffer, &listener, &buffer);
        buffer.owner = this;
        buffer.data = data;
        buffer.size = size;
        buffer.width = width;
        buffer.height = height;
        return &buffer;
    }
    return nullptr;
}

void LayerShellOverlay::release(Buffer& buffer) {
    if (buffer.buffer != nullptr)
        wl_buffer_destroy(buffer.buffer);
    if (buffer.data != nullptr)
        ::munmap(buffer.data, buffer.size);
    // Resetting to defaults also clears busy and owner.
    buffer = Buffer{};
}

void LayerShellOverlay::onConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                                    std::uint32_t, std::uint32_t) {
    auto* self = static_cast<LayerShellOverlay*>(data);
    // The configured size is ignored: the size that was set comes from the image.
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    self->configured_ = true;
    self->draw();
}

void LayerShellOverlay::onClosed(void* data, zwlr_layer_surface_v1*) {
    // The output went away: the next show makes a new surface.
    static_cast<LayerShellOverlay*>(data)->destroySurface();
}

void LayerShellOverlay::onBufferRelease(void* data, wl_buffer*) {
    // Buffers live in the overlay's array, which outlives them.
    auto* buffer = static_cast<Buffer*>(data);
    buffer->busy = false;
    LayerShellOverlay& overlay = *buffer->owner;
    if (overlay.drawPending_) {
        // This runs from dispatch, outside show, so the commit has to be flushed here.
        overlay.draw();
        overlay.connection_->flush();
    }
}

void LayerShellOverlay::updateScale() {
    if (entered_.empty())
        return;
    int scale = 1;
    for (wl_output* output : entered_)
        scale = std::max(scale, outputs_->scaleOf(output).value_or(1));
    if (scale == scale_)
        return;
    scale_ = scale;
    // The change is reported only when a surface shows and its image is at another scale: a new
    // scale of 2 with an image at 2 says nothing.
    if (layer_ != nullptr && scale != image_.scale && scaleChanged)
        scaleChanged();
}

void LayerShellOverlay::onEnter(void* data, wl_surface*, wl_output* output) {
    auto* self = static_cast<LayerShellOverlay*>(data);
    // An output already let go of counts no more.
    if (!self->outputs_->scaleOf(output))
        return;
    self->entered_.push_back(output);
    self->updateScale();
}

void LayerShellOverlay::onLeave(void* data, wl_surface*, wl_output* output) {
    auto* self = static_cast<LayerShellOverlay*>(data);
    // Leaving can lower the largest scale.
    std::erase(self->entered_, output);
    self->updateScale();
}

} // namespace lumaret

/*
 * Shows the overlay as an override-redirect, 32-bit ARGB X window on a private X connection.
 * open() checks for a depth-32 true-colour visual and XFixes 2. createWindow() then builds the
 * window, an empty input region, a graphics context and a watch on the connection's descriptor
 * that calls read(). show() stores the image, gap and opacity, reads the monitor only while the
 * window is unmapped, then places, maps and draws it. setOpacity() and exposures redraw from that
 * stored image, and read() notices a dead connection so later show() calls return false.
 */
#include "Platform/Overlay/X11Overlay.h"

#include "Platform/Desktop/X11Connection.h"
#include "Platform/Dispatch/ReadableWatch.h"
#include "Platform/Overlay/XftScale.h"

#include <xcb/randr.h>
#include <xcb/shape.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace lumaret {

namespace {

// libxcb allocates replies and errors with malloc, so they are released with std::free; a
// ReplyPointer may hold nullptr from a failed request.
template <typename Reply> struct FreeReply {
    void operator()(Reply* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, FreeReply<Reply>>;

// A visual with an alpha channel: 32 bits deep, true colour.
xcb_visualid_t argbVisual(const xcb_screen_t& screen) {
    // Skips every depth but 32 and returns the first TrueColor visual of it; 0 means none, which
    // open() turns into nullptr.
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem > 0;
         xcb_depth_next(&depths)) {
        if (depths.data->depth != 32)
            continue;
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0;
             xcb_visualtype_next(&visuals))
            if (visuals.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR)
                return visuals.data->visual_id;
    }
    return 0;
}

bool hasXFixes(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (extension == nullptr || extension->present == 0)
        return false;
    // The version must be asked before any other request of the extension.
    const ReplyPointer<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
        connection, xcb_xfixes_query_version(connection, 2, 0), nullptr));
    // Version 2 is required because set_window_shape_region, used for the empty input shape, is an
    // XFixes 2 request.
    return version != nullptr && version->major_version >= 2;
}

} // namespace

std::unique_ptr<X11Overlay> X11Overlay::open(const char* display) {
    auto x11 = std::make_unique<X11Connection>(display);
    if (!x11->isOpen())
        return nullptr;
    const xcb_visualid_t visual = argbVisual(*x11->screen());
    // Both checks run before any window exists, so a failure drops the connection with `x11` and
    // nothing is left on the server.
    if (visual == 0 || !hasXFixes(x11->raw()))
        return nullptr;
    std::unique_ptr<X11Overlay> overlay(new X11Overlay(std::move(x11)));
    if (!overlay->createWindow(visual))
        return nullptr;
    return overlay;
}

// Read once from the connection setup; draw() compares it with the host's byte order to decide
// whether to swap each pixel.
X11Overlay::X11Overlay(std::unique_ptr<X11Connection> connection)
    : x11_(std::move(connection)),
      serverIsLittleEndian_(xcb_get_setup(x11_->raw())->image_byte_order ==
                            XCB_IMAGE_ORDER_LSB_FIRST) {}

X11Overlay::~X11Overlay() {
    // The server lets go of the window with the connection.
    watch_.reset();
}

bool X11Overlay::createWindow(std::uint32_t visual) {
    xcb_connection_t* connection = x11_->raw();
    const xcb_colormap_t colormap = xcb_generate_id(connection);
    // A window whose visual differs from its parent's needs a colormap of that visual, or
    // create_window fails.
    xcb_create_colormap(connection, XCB_COLORMAP_ALLOC_NONE, colormap, x11_->root(), visual);
    window_ = xcb_generate_id(connection);
    // In the order of their mask bits. A border pixel is needed for a depth
    // other than the root's; a clear background shows nothing before a draw.
    const std::uint32_t values[] = {0, 0, 1, XCB_EVENT_MASK_EXPOSURE, colormap};
    // Starts 1x1 at the origin; place() gives it its real position and size on each show(). The
    // checked request makes any error here return false.
    const auto created = xcb_create_window_checked(
        connection, 32, window_, x11_->root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
        XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK |
            XCB_CW_COLORMAP,
        values);
    if (const ReplyPointer<xcb_generic_error_t> error(xcb_request_check(connection, created));
        error != nullptr)
        return false;

    const auto setText = [&](xcb_atom_t property, xcb_atom_t type, std::string_view text) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window_, property, type, 8,
                            static_cast<std::uint32_t>(text.size()), text.data());
    };
    // WM_CLASS holds the instance name then the class name, each ending in a NUL; here both are
    // windowClass.
    const std::string names = std::string(windowClass) + '\0' + windowClass + '\0';
    setText(XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, names);
    setText(XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "Lumaret");
    setText(x11_->atom("_NET_WM_NAME"), x11_->atom("UTF8_STRING"), "Lumaret");
    // What a tool tip is: compositors stack it above everything, unshadowed.
    const std::uint32_t type = x11_->atom("_NET_WM_WINDOW_TYPE_TOOLTIP");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window_,
                        x11_->atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &type);

    // No input shape: clicks reach whatever lies under the box.
    const xcb_xfixes_region_t none = xcb_generate_id(connection);
    xcb_xfixes_create_region(connection, none, 0, nullptr);
    xcb_xfixes_set_window_shape_region(connection, window_, XCB_SHAPE_SK_INPUT, 0, 0, none);
    xcb_xfixes_destroy_region(connection, none);

    gc_ = xcb_generate_id(connection);
    xcb_create_gc(connection, gc_, window_, 0, nullptr);
    watch_ = ReadableWatch::create(x11_->fileDescriptor(), [this] { read(); });
    // True only when the watch exists, the flush went out and the connection has no error.
    return watch_ != nullptr && x11_->flush() && isOpen();
}

X11Overlay::Area X11Overlay::screenArea() {
    xcb_connection_t* connection = x11_->raw();
    // The primary monitor (XWayland lists the compositor's outputs as RandR
    // monitors), else the first, else the whole root.
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection, &xcb_randr_id);
    // GetMonitors needs RandR 1.5, so the version is asked only when the extension is present; a
    // null reply falls through to the root geometry.
    const ReplyPointer<xcb_randr_query_version_reply_t> version(
        randr != nullptr && randr->present != 0
            ? xcb_randr_query_version_reply(connection, xcb_randr_query_version(connection, 1, 5),
                                            nullptr)
            : nullptr);
    if (version != nullptr && (version->major_version > 1 || version->minor_version >= 5)) {
        const ReplyPointer<xcb_randr_get_monitors_reply_t> monitors(xcb_randr_get_monitors_reply(
            connection, xcb_randr_get_monitors(connection, x11_->root(), 1), nullptr));
        std::optional<Area> first;
        if (monitors != nullptr)
            for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem > 0;
                 xcb_randr_monitor_info_next(&it)) {
                const Area area{it.data->x, it.data->y, it.data->width, it.data->height};
                if (it.data->primary != 0)
                    return area;
                first = first.value_or(area);
            }
        if (first)
            return *first;
    }
    const ReplyPointer<xcb_get_geometry_reply_t> root(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, x11_->root()), nullptr));
    return root != nullptr ? Area{0, 0, root->width, root->height} : Area{};
}

X11Overlay::Area X11Overlay::monitor() {
    // Below the desktop's bars, as the toolkit's windows go: the part of the
    // monitor inside the work area of the current desktop.
    const Area screen = screenArea();
    const std::vector<std::uint32_t> desktop =
        x11_->words(x11_->root(), x11_->atom("_NET_CURRENT_DESKTOP"));
    const std::vector<std::uint32_t> areas = x11_->words(x11_->root(), x11_->atom("_NET_WORKAREA"));
    // _NET_WORKAREA holds four words per desktop (x, y, width, height), so desktop 2 starts at
    // word 8. Without a current desktop the first one is used, and too few words means the whole
    // monitor is used.
    const std::size_t index = desktop.empty() ? 0 : desktop.front() * std::size_t{4};
    if (index + 4 > areas.size())
        return screen;
    const int left = std::max(screen.x, static_cast<int>(areas[index]));
    const int top = std::max(screen.y, static_cast<int>(areas[index + 1]));
    // Intersects monitor and work area: a monitor {0, 0, 1920, 1080} and a work area {0, 32, 1920,
    // 1048} give {0, 32, 1920, 1048}. When they do not overlap, the whole monitor is used.
    const int right =
        std::min(screen.x + screen.width, static_cast<int>(areas[index] + areas[index + 2]));
    const int bottom =
        std::min(screen.y + screen.height, static_cast<int>(areas[index + 1] + areas[index + 3]));
    if (right <= left || bottom <= top)
        return screen;
    return {left, top, right - left, bottom - top};
}

int X11Overlay::scale() const {
    if (!mapped_ && isOpen())
        scale_ = XftScale::of(x11_->text(x11_->root(), XCB_ATOM_RESOURCE_MANAGER).value_or(""));
    return scale_;
}

bool X11Overlay::isOpen() const {
    return xcb_connection_has_error(x11_->raw()) == 0;
}

bool X11Overlay::show(const OverlayImage& image, int topGap, double opacity) {
    // An empty image is refused before anything is stored, so image_ keeps the previous one.
    if (!isOpen() || image.isEmpty())
        return false;
    image_ = image;
    topGap_ = topGap;
    opacity_ = std::clamp(opacity, 0.0, 1.0);
    // Replacing the picture of a shown box keeps its monitor, even if the work area has changed
    // since.
    if (!mapped_)
        monitor_ = monitor();
    place();
    if (!mapped_) {
        xcb_map_window(x11_->raw(), window_);
        mapped_ = true;
    }
    draw();
    // Exposures queued by the round trips above are drawn already.
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(x11_->raw()))
        std::free(event);
    return xcb_flush(x11_->raw()) > 0 && isOpen();
}

void X11Overlay::place() {
    // Centres horizontally and puts the top edge topGap points below the area's top. A 1920-pixel
    // area at x 0 and a 400-pixel image give x 760; a gap of 12 at scale 2 gives 24 pixels. Stack
    // mode ABOVE raises it on every show.
    const std::uint32_t values[] = {
        static_cast<std::uint32_t>(monitor_.x + (monitor_.width - image_.width) / 2),
        // The gap is in points, the screen in pixels.
        static_cast<std::uint32_t>(monitor_.y + topGap_ * image_.scale),
        static_cast<std::uint32_t>(image_.width),
        static_cast<std::uint32_t>(image_.height),
        XCB_STACK_MODE_ABOVE,
    };
    xcb_configure_window(x11_->raw(), window_,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_STACK_MODE,
                         values);
}

// Redraws the stored image at the new opacity without moving the window; while hidden nothing is
// stored, and the next show() sets the opacity itself.
void X11Overlay::setOpacity(double opacity) {
    if (!mapped_ || !isOpen())
        return;
    opacity_ = std::clamp(opacity, 0.0, 1.0);
    draw();
    xcb_flush(x11_->raw());
}

void X11Overlay::hide() {
    if (!mapped_ || !isOpen())
        return;
    xcb_unmap_window(x11_->raw(), window_);
    // image_ is kept; because mapped_ is now false, the next show() reads the monitor and scale
    // afresh.
    mapped_ = false;
    xcb_flush(x11_->raw());
}

void X11Overlay::draw() {
    if (!mapped_ || image_.isEmpty())
        return;
    pixels_.resize(image_.pixels.size());
    fadeInto(image_, opacity_, pixels_.data());
    // fadeInto writes host-order words, while depth-32 Z-pixmap data goes in the server's byte
    // order, so each word is swapped when the two differ.
    if (serverIsLittleEndian_ != (std::endian::native == std::endian::little))
        std::transform(pixels_.begin(), pixels_.end(), pixels_.begin(),
                       [](std::uint32_t pixel) { return __builtin_bswap32(pixel); });
    // A request holds only so many bytes: the picture goes in bands of rows.
    const std::size_t rowBytes = static_cast<std::size_t>(image_.width) * 4;
    // The maximum length counts 4-byte units. At 65535 units (262140 bytes), with a 24-byte header
    // and 1600-byte rows of a 400-pixel image, a band holds (262140 - 24) / 1600 = 163 rows, so
    // 200 rows go as 163 then 37. At least one row goes per request.
    const std::size_t requestBytes =
        static_cast<std::size_t>(xcb_get_maximum_request_length(x11_->raw())) * 4;
    const int rows = static_cast<int>(
        std::max<std::size_t>(1, (requestBytes - sizeof(xcb_put_image_request_t)) / rowBytes));
    for (int top = 0; top < image_.height; top += rows) {
        const int band = std::min(rows, image_.height - top);
        xcb_put_image(x11_->raw(), XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_,
                      static_cast<std::uint16_t>(image_.width), static_cast<std::uint16_t>(band), 0,
                      static_cast<std::int16_t>(top), 0, 32,
                      static_cast<std::uint32_t>(rowBytes * static_cast<std::size_t>(band)),
                      reinterpret_cast<const std::uint8_t*>(
                          pixels_.data() + static_cast<std::size_t>(top) * image_.width));
    }
}

void X11Overlay::read() {
    bool exposed = false;
    // Drains every event already read; masking with 0x7F clears the bit set on events sent by
    // other clients, so those count as exposures too.
    while (xcb_generic_event_t* event = xcb_poll_for_event(x11_->raw())) {
        exposed = exposed || (event->response_type & 0x7F) == XCB_EXPOSE;
        std::free(event);
    }
    // Dropping the watch stops callbacks on the dead socket; clearing mapped_ makes setOpacity()
    // and hide() do nothing.
    if (!isOpen()) {
        // The X server is gone: the next show says so.
        watch_.reset();
        mapped_ = false;
        return;
    }
    // Several exposures in one batch give a single full redraw.
    if (exposed) {
        draw();
        xcb_flush(x11_->raw());
    }
}

} // namespace lumaret

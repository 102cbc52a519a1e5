/*
 * Follows the X system tray's announced foreground colour and reads screen pixels behind tray
 * icons. The constructor finds the toolkit's X connection, names the tray selection for the
 * default screen, and installs a native event filter. follow() finds the selection's owner, adds
 * property and structure events to its event mask, and reads the colours. The filter re-reads them
 * on each change of the colours property, while the native interface's signal starts follow()
 * again when another tray takes over. Every listener is told through notifyChanged. Without an X
 * connection, every query answers none.
 */
#include "Platform/Tray/X11TrayLook.h"

#include "Platform/Compositing/ToolkitX11Connection.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace lumaret {

namespace {

// The platform plugin's native interface, which announces a change of the X
// tray's owner (systemTrayWindowChanged). Its class derives from QObject alone,
// but its header is private to Qt: the base is reached without it.
QObject* nativeInterface() {
    return reinterpret_cast<QObject*>(QGuiApplication::platformNativeInterface());
}

// Clamps to 16 bits, then divides by 257 so 0..65535 maps onto 0..255; for example, 0x8080 (32896)
// / 257 gives 128.
std::uint8_t eightBits(std::uint32_t sixteen) {
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(sixteen, 0xffff) / 257);
}

// Partially sorts in place and returns the upper middle value for an even count; `values` must not
// be empty.
std::uint8_t median(std::vector<std::uint8_t>& values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

} // namespace

X11TrayLook::X11TrayLook() : connection_(toolkitX11Connection()) {
    if (connection_ == nullptr)
        return;
    // The selection is per screen: screen 0 gives _NET_SYSTEM_TRAY_S0.
    selection_ =
        internX11Atom(connection_, "_NET_SYSTEM_TRAY_S" + std::to_string(defaultX11ScreenNumber()));
    colours_ = internX11Atom(connection_, "_NET_SYSTEM_TRAY_COLORS");
    QCoreApplication::instance()->installNativeEventFilter(this);
    QObject* native = nativeInterface();
    // Connected only when the plugin has this signal; without it a new tray is not noticed until
    // follow() runs again.
    if (native != nullptr &&
        native->metaObject()->indexOfSignal("systemTrayWindowChanged(QScreen*)") >= 0)
        // Queued: after Qt has found the new tray and selected its own events there.
        connect(native, SIGNAL(systemTrayWindowChanged(QScreen*)), this, SLOT(trayChanged()),
                Qt::QueuedConnection);
    // Reads the current tray at once, so announcedForeground is valid right after construction.
    follow();
}

X11TrayLook::~X11TrayLook() {
    if (connection_ != nullptr && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::optional<Rgb> X11TrayLook::foregroundOf(const std::vector<std::uint32_t>& cardinals) {
    if (cardinals.size() < 3)
        return std::nullopt;
    return Rgb{eightBits(cardinals[0]), eightBits(cardinals[1]), eightBits(cardinals[2])};
}

// follow() runs first, so listeners that are notified read the new tray's colour.
void X11TrayLook::trayChanged() {
    follow();
    notifyChanged();
}

void X11TrayLook::follow() {

    // Cleared first: every early return leaves no stale owner or colour behind.
    owner_ = 0;
    foreground_.reset();
    if (connection_ == nullptr || selection_ == 0)
        return;
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, selection_), nullptr);
    owner_ = reply != nullptr ? reply->owner : 0;
    std::free(reply);
    if (owner_ == 0)
        return;
    // Event masks are kept per client: the tray's own events that Qt asked for
    // (its going away) stay selected, whoever selects last.
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, owner_), nullptr);
    // The owner can vanish between the two requests; that case counts as no tray.
    if (attributes == nullptr) {
        owner_ = 0;
        return;
    }
    // The new bits are ORed into this client's current mask, so events already selected on that
    // window are kept.
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE |
                               XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    std::free(attributes);
    xcb_change_window_attributes(connection_, owner_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
    foreground_ = readColours();
}

std::optional<Rgb> X11TrayLook::readColours() const {
    if (owner_ == 0 || colours_ == 0)
        return std::nullopt;
    // Asks for up to 12 32-bit units (the whole colour array) without deleting the property.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, owner_, colours_, XCB_ATOM_CARDINAL, 0, 12),
        nullptr);
    std::vector<std::uint32_t> cardinals;
    // A missing property, or one of another format, leaves the list empty, and the colour is then
    // none.
    if (reply != nullptr && reply->format == 32) {
        const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        // The value length is in bytes, hence the division by four.
        cardinals.assign(items, items + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return foregroundOf(cardinals);
}

// Always returns false, so Qt still handles every event itself.
bool X11TrayLook::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (owner_ == 0 || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The 0x7f mask drops the bit that marks events sent by another client, so those events match
    // too.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    if (property->window != owner_ || property->atom != colours_)
        return false;
    const std::optional<Rgb> foreground = readColours();
    // Listeners hear only real changes, not every rewrite of the property.
    if (foreground != foreground_) {
        foreground_ = foreground;
        notifyChanged();
    }
    return false;
}

std::optional<Rgb> X11TrayLook::colourAt(const std::vector<QRect>& areas) const {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (connection_ == nullptr || screen == nullptr)
        return std::nullopt;
    std::vector<std::uint8_t> red, green, blue;
    for (const QRect& area : areas) {
        // Empty areas add no pixels; if all are empty, or the list is, the answer is none.
        if (area.isEmpty())
            continue;
        // The root window's pixels, in the screen's device pixels.
        const QImage image =
            screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                red.push_back(static_cast<std::uint8_t>(qRed(pixel)));
                green.push_back(static_cast<std::uint8_t>(qGreen(pixel)));
                blue.push_back(static_cast<std::uint8_t>(qBlue(pixel)));
            }
    }
    if (red.empty())
        return std::nullopt;
    // Each channel's median is taken on its own, so the result need not be a colour that was seen.
    // For example, red, green and blue pixels of value 10 give black.
    return Rgb{median(red), median(green), median(blue)};
}

std::optional<QRect> X11TrayLook::iconArea(std::uintptr_t window) const {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (connection_ == nullptr || screen == nullptr || window == 0)
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window);
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, id), nullptr);
    // An unmapped window, or one whose attributes cannot be read, is never reported as held.
    const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    xcb_query_tree_reply_t* tree =
        viewable ? xcb_query_tree_reply(connection_, xcb_query_tree(connection_, id), nullptr)
                 : nullptr;
    // A window whose parent is the root is still top-level, so no tray has reparented it.
    const bool held = tree != nullptr && tree->parent != tree->root;
    const xcb_window_t root = tree != nullptr ? tree->root : 0;
    std::free(tree);
    if (!held)
        return std::nullopt;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, id), nullptr);
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, id, root, 0, 0), nullptr);
    std::optional<QRect> area;
    if (geometry != nullptr && origin != nullptr) {
        // The X server's pixels to the toolkit's, as colourAt takes them.
        const double ratio = screen->devicePixelRatio();
        // Ratio 2, origin (200, 10) and size 44×44 give QRect(100, 5, 22, 22).
        area = QRectF(origin->dst_x / ratio, origin->dst_y / ratio, geometry->width / ratio,
                      geometry->height / ratio)
                   .toRect();
    }
    // Each reply is freed whether or not it arrived; free ignores null.
    std::free(geometry);
    std::free(origin);
    return area;
}

} // namespace lumaret

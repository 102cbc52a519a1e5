/*
 * Reads and follows the window manager's frame extents on the toolkit's X connection. The
 * constructor resolves the root and two atoms and installs a native event filter. extents() reads
 * _NET_FRAME_EXTENTS synchronously, and request() sends a _NET_REQUEST_FRAME_EXTENTS message to
 * the root so the manager can set that property before the window is shown. The filter calls
 * notifyChanged for each change of that property, and listeners then read extents() again.
 */
#include "Platform/Compositing/X11WindowFrame.h"

#include "Platform/Compositing/ToolkitX11Connection.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace lumaret {

std::unique_ptr<X11WindowFrame> X11WindowFrame::open() {
    xcb_connection_t* connection = toolkitX11Connection();
    if (connection == nullptr)
        return nullptr;
    return std::make_unique<X11WindowFrame>(connection);
}

X11WindowFrame::X11WindowFrame(xcb_connection_t* connection) : connection_(connection) {
    root_ = x11RootWindow(connection_, defaultX11ScreenNumber());
    extentsAtom_ = internX11Atom(connection_, "_NET_FRAME_EXTENTS");
    requestAtom_ = internX11Atom(connection_, "_NET_REQUEST_FRAME_EXTENTS");
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11WindowFrame::~X11WindowFrame() {
    // At exit the application object may already be gone.
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::optional<WindowFrame::Extents> X11WindowFrame::extents(std::uint64_t window) const {
    // Without the atom or a window id there is nothing to ask for.
    if (extentsAtom_ == XCB_ATOM_NONE || window == 0)
        return std::nullopt;
    // Asks for at most four 32-bit CARDINAL items from offset 0, without deleting the property.
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(connection_,
                               xcb_get_property(connection_, 0, static_cast<xcb_window_t>(window),
                                                extentsAtom_, XCB_ATOM_CARDINAL, 0, 4),
                               nullptr);
    if (reply == nullptr)
        return std::nullopt;
    std::optional<Extents> result;
    // The value length is in bytes, so 16 means exactly four 32-bit sides; any other type, format
    // or count leaves the result empty.
    if (reply->type == XCB_ATOM_CARDINAL && reply->format == 32 &&
        xcb_get_property_value_length(reply) == 4 * 4) {
        std::uint32_t sides[4];
        std::memcpy(sides, xcb_get_property_value(reply), sizeof sides);
        // Left, right, top, bottom, as the window manager wrote them.
        bool sane = true;
        // Each side must lie within 0..256. A side of 300, or a negative number written as a huge
        // unsigned value, rejects the whole reading, giving nothing.
        for (const std::uint32_t side : sides)
            sane = sane && side <= static_cast<std::uint32_t>(largestSide);
        if (sane)
            result = Extents{static_cast<int>(sides[0]), static_cast<int>(sides[1]),
                             static_cast<int>(sides[2]), static_cast<int>(sides[3])};
    }
    std::free(reply);
    return result;
}

void X11WindowFrame::request(std::uint64_t window) {
    if (requestAtom_ == XCB_ATOM_NONE || root_ == XCB_WINDOW_NONE || window == 0)
        return;
    // Zero-initialised, so every data word is zero; the request carries no data.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window);
    message.type = requestAtom_;
    // Sent to the root, where the window manager listens for such requests.
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // Flushed so the request goes out before the window is shown.
    xcb_flush(connection_);
}

bool X11WindowFrame::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || message == nullptr)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    // Notifies for whatever window the change came on; this code does not check that the window is
    // one of ours.
    if (notify->atom == extentsAtom_ && extentsAtom_ != XCB_ATOM_NONE)
        notifyChanged(notify->window);
    // The toolkit reads the frame too: it sees the event as well.
    return false;
}

} // namespace lumaret

#include "Platform/Compositing/ToolkitWindowActivation.h"

#include "Platform/Compositing/ToolkitX11Connection.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace lumaret {

namespace {

bool onWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The startup-notification message that ends the start: a quoted value, its
// quotes and backslashes escaped, as the startup-notification rules read it.
std::string removeMessage(const std::string& startupId) {
    std::string message = "remove: ID=\"";
    for (const char c : startupId) {
        if (c == '"' || c == '\\')
            message += '\\';
        message += c;
    }
    return message + '"';
}

// The window that carries the user time: the toolkit puts it on a small
// window of its own where the window manager supports that.
xcb_window_t userTimeWindow(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_atom_t pointer = internX11Atom(connection, "_NET_WM_USER_TIME_WINDOW");
    if (pointer == XCB_ATOM_NONE)
        return window;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, pointer, XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    xcb_window_t carrier = window;
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
        std::memcpy(&carrier, xcb_get_property_value(reply), sizeof carrier);
    std::free(reply);
    return carrier;
}

// Raises the window and asks the window manager to activate it as of `time`:
// its user time first, read when a window just mapped is taken in, then the
// request as an application's (source indication 1).
bool activateOnX(QWindow& window, std::uint32_t time) {
    xcb_connection_t* connection = toolkitX11Connection();
    if (connection == nullptr)
        return false;
    const xcb_atom_t userTime = internX11Atom(connection, "_NET_WM_USER_TIME");
    const xcb_atom_t active = internX11Atom(connection, "_NET_ACTIVE_WINDOW");
    if (userTime == XCB_ATOM_NONE || active == XCB_ATOM_NONE)
        return false;
    window.raise();
    const auto id = static_cast<xcb_window_t>(window.winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, userTimeWindow(connection, id), userTime,
                        XCB_ATOM_CARDINAL, 32, 1, &time);
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = active;
    event.data.data32[0] = 1;
    event.data.data32[1] = time;
    const xcb_window_t root = x11RootWindow(connection, defaultX11ScreenNumber());
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
    return true;
}

// The window manager's active window; nothing where it names none.
std::optional<xcb_window_t> activeX11Window(xcb_connection_t* connection) {
    const xcb_atom_t active = internX11Atom(connection, "_NET_ACTIVE_WINDOW");
    if (active == XCB_ATOM_NONE)
        return std::nullopt;
    const xcb_window_t root = x11RootWindow(connection, defaultX11ScreenNumber());
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, active, XCB_ATOM_WINDOW, 0, 1), nullptr);
    std::optional<xcb_window_t> window;
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) == 4) {
        xcb_window_t value = XCB_WINDOW_NONE;
        std::memcpy(&value, xcb_get_property_value(reply), sizeof value);
        window = value;
    }
    std::free(reply);
    return window;
}

} // namespace

bool ToolkitWindowActivation::needsToken() const {
    return onWayland();
}

void ToolkitWindowActivation::activate(QWindow& window, const std::string& token,
                                       std::optional<std::uint32_t> userTime) {
    if (onWayland() && !token.empty()) {
        // Qt's Wayland platform hands the compositor the token it finds in
        // the environment when a window asks to be activated, and takes it
        // out again; it is taken out here too where Qt did not use it, so no
        // program started later inherits it.
        qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(token));
        window.raise();
        window.requestActivate();
        qunsetenv("XDG_ACTIVATION_TOKEN");
        return;
    }
    if (!onWayland() && userTime && *userTime != 0 && activateOnX(window, *userTime))
        return;
    window.raise();
    window.requestActivate();
}

bool ToolkitWindowActivation::isActive(const QWindow& window) const {
    if (!window.isActive())
        return false;
    xcb_connection_t* connection = onWayland() ? nullptr : toolkitX11Connection();
    if (connection == nullptr)
        return true;
    const auto active = activeX11Window(connection);
    return !active || *active == static_cast<xcb_window_t>(window.winId());
}

void ToolkitWindowActivation::completeStartup(const std::string& startupId) {
    xcb_connection_t* connection = toolkitX11Connection();
    if (connection == nullptr || startupId.empty())
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t begin = internX11Atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = internX11Atom(connection, "_NET_STARTUP_INFO");
    if (screen == nullptr || begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE)
        return;
    // Sent in pieces of 20 bytes, the first under its own type, the message's
    // terminating zero included.
    const std::string message = removeMessage(startupId);
    const std::size_t length = message.size() + 1;
    for (std::size_t sent = 0; sent < length; sent += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = screen->root;
        event.type = sent == 0 ? begin : more;
        std::memcpy(event.data.data8, message.c_str() + sent,
                    std::min<std::size_t>(20, length - sent));
        xcb_send_event(connection, 0, screen->root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
    }
    xcb_flush(connection);
}

} // namespace lumaret

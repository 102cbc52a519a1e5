#include "Platform/Compositing/ToolkitWindowActivation.h"

#include "Platform/Compositing/ToolkitX11Connection.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace lumaret {

namespace {

bool onWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t value = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return value;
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

} // namespace

bool ToolkitWindowActivation::needsToken() const {
    return onWayland();
}

void ToolkitWindowActivation::activate(QWindow& window, const std::string& token) {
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
    window.raise();
    window.requestActivate();
}

void ToolkitWindowActivation::completeStartup(const std::string& startupId) {
    xcb_connection_t* connection = toolkitX11Connection();
    if (connection == nullptr || startupId.empty())
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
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

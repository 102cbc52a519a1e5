/*
 * Helpers that reach the X server through the toolkit's own connection: finding that connection,
 * the screen $DISPLAY names, a screen's root window and an atom by name. Each gives back a "none"
 * value (nullptr, screen 0, the first root, XCB_ATOM_NONE) instead of failing.
 */
#include "Platform/Compositing/ToolkitX11Connection.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

namespace lumaret {

xcb_connection_t* toolkitX11Connection() {
    const auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (application == nullptr)
        return nullptr;
    const auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

int defaultX11ScreenNumber() {
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    // When $DISPLAY cannot be parsed, screen 0 is taken; otherwise only the screen is wanted, so
    // the host string xcb handed back is freed.
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0)
        return 0;
    std::free(host);
    return screen;
}

xcb_window_t x11RootWindow(xcb_connection_t* connection, int screenNumber) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    const xcb_window_t first = it.rem > 0 ? it.data->root : xcb_window_t{XCB_WINDOW_NONE};
    // Steps past screenNumber screens at most; for example, screen 2 on a one-screen server runs
    // out after one step and falls back to the first root.
    for (int i = 0; it.rem > 0 && i < screenNumber; ++i)
        xcb_screen_next(&it);
    return it.rem > 0 ? it.data->root : first;
}

xcb_atom_t internX11Atom(xcb_connection_t* connection, const std::string& name) {
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
    // A null reply (an error or a lost connection) gives XCB_ATOM_NONE; the reply xcb allocated is
    // freed once the atom is copied out.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

} // namespace lumaret

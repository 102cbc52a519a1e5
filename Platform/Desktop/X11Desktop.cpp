/*
 * Reads and drives window-manager state on the root window through X11Connection. Each query
 * resolves an atom name, reads a property as 32-bit words or text, and looks only at the first
 * word or the text. toggleShowingDesktop first checks _NET_SUPPORTED through supports(). It then
 * sends the root a client message that asks for the opposite of the current _NET_SHOWING_DESKTOP
 * value. applicationID tries two text properties, then falls back to the class half of WM_CLASS.
 */
#include "Platform/Desktop/X11Desktop.h"

#include <xcb/xcb.h>

#include <algorithm>

namespace lumaret {

bool X11Desktop::supports(X11Connection& x11, std::string_view atomName) {
    const std::uint32_t wanted = x11.atom(atomName);
    const auto supported = x11.words(x11.root(), x11.atom("_NET_SUPPORTED"));
    // A name that resolves to NONE never counts as supported, even if the list happened to hold a
    // 0 word.
    return wanted != XCB_ATOM_NONE &&
           std::find(supported.begin(), supported.end(), wanted) != supported.end();
}

bool X11Desktop::toggleShowingDesktop(X11Connection& x11) {
    if (!x11.isOpen() || !supports(x11, "_NET_SHOWING_DESKTOP"))
        return false;
    const std::uint32_t showing = x11.atom("_NET_SHOWING_DESKTOP");
    const auto current = x11.words(x11.root(), showing);
    // An absent or empty property reads as not showing, so the toggle then asks to show the
    // desktop.
    const bool shown = !current.empty() && current.front() != 0;

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = x11.root();
    message.type = showing;
    // Requests the opposite state: a current value of 1 sends 0, and 0 or no value sends 1.
    message.data.data32[0] = shown ? 0 : 1;
    // Sent to the root with both substructure masks, so that the window manager, which selects
    // them there, receives the request rather than any window.
    xcb_send_event(x11.raw(), 0, x11.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    // The request may sit in the connection's buffer until flushed, so the result is whether that
    // flush succeeded.
    return x11.flush();
}

std::optional<std::uint32_t> X11Desktop::activeWindow(X11Connection& x11) {
    const auto words = x11.words(x11.root(), x11.atom("_NET_ACTIVE_WINDOW"));
    if (words.empty() || words.front() == XCB_WINDOW_NONE)
        return std::nullopt;
    return words.front();
}

std::optional<std::string> X11Desktop::applicationID(X11Connection& x11, std::uint32_t window) {
    for (const char* property : {"_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE"}) {
        auto id = x11.text(window, x11.atom(property));
        if (id) {
            // Trailing NULs are cut, so "org.app\0" becomes "org.app"; a property that is empty
            // after cutting falls through to the next source.
            id->erase(std::find(id->begin(), id->end(), '\0'), id->end());
            if (!id->empty())
                return id;
        }
    }
    // WM_CLASS holds the instance name, a NUL, the class name and a NUL.
    const auto wmClass = x11.text(window, XCB_ATOM_WM_CLASS);
    if (!wmClass)
        return std::nullopt;
    const std::size_t split = wmClass->find('\0');
    if (split == std::string::npos)
        return std::nullopt;
    // For "xterm\0XTerm\0", split is 5, the substring is "XTerm\0", and the erase below leaves
    // "XTerm".
    std::string className = wmClass->substr(split + 1);
    className.erase(std::find(className.begin(), className.end(), '\0'), className.end());
    if (className.empty())
        return std::nullopt;
    return className;
}

} // namespace lumaret

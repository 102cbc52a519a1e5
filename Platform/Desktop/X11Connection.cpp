/*
 * Wraps one xcb connection. The constructor connects, steps to the screen that xcb_connect chose
 * and keeps its root, leaving connection_ null on any failure. Every method checks connection_
 * first and returns an empty result when it is null. atom, words and text each send one request
 * and wait for its reply, freeing the reply with free as xcb requires.
 */
#include "Platform/Desktop/X11Connection.h"

#include <fcntl.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace lumaret {

namespace {

// Window manager properties are short; this bounds what one reply may carry.
constexpr std::uint32_t longestProperty = 64 * 1024;

} // namespace

X11Connection::X11Connection(const char* display) {
    // Filled by xcb_connect from the display name; ":0.1" gives 1.
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display, &screenNumber);
    // xcb_connect returns a connection object even on failure, so it is disconnected here rather
    // than kept.
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // rem counts the screens left, so a screen number past the last one ends with rem at 0.
    for (int i = 0; it.rem > 0 && i < screenNumber; ++i)
        xcb_screen_next(&it);
    if (it.rem == 0) {
        xcb_disconnect(connection);
        return;
    }
    // Started programs must not inherit the display connection.
    const int fd = xcb_get_file_descriptor(connection);
    ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
    // Set only here, so isOpen is true only once the root and screen are known.
    connection_ = connection;
    root_ = it.data->root;
    screen_ = it.data;
}

X11Connection::~X11Connection() {
    if (connection_ != nullptr)
        xcb_disconnect(connection_);
}

int X11Connection::fileDescriptor() const {
    // -1 when the connection is closed.
    return connection_ != nullptr ? xcb_get_file_descriptor(connection_) : -1;
}

std::uint32_t X11Connection::atom(std::string_view name) {
    if (connection_ == nullptr)
        return XCB_ATOM_NONE;
    const auto cookie =
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
    // An error reply gives no atom.
    if (reply == nullptr)
        return XCB_ATOM_NONE;
    const std::uint32_t atom = reply->atom;
    std::free(reply);
    return atom;
}

std::vector<std::uint32_t> X11Connection::words(std::uint32_t window, std::uint32_t property) {
    std::vector<std::uint32_t> out;
    if (connection_ == nullptr || window == XCB_WINDOW_NONE || property == XCB_ATOM_NONE)
        return out;
    // The length is in 32-bit units: 16384 units, or 64 KiB, and a longer value is cut off.
    const auto cookie = xcb_get_property(connection_, 0, window, property,
                                         XCB_GET_PROPERTY_TYPE_ANY, 0, longestProperty / 4);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
    if (reply == nullptr)
        return out;
    // Any other format gives an empty list; the value's length is in bytes, so 12 bytes give three
    // items.
    if (reply->format == 32) {
        const int count = xcb_get_property_value_length(reply) / 4;
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        out.assign(values, values + count);
    }
    std::free(reply);
    return out;
}

std::optional<std::string> X11Connection::text(std::uint32_t window, std::uint32_t property) {
    if (connection_ == nullptr || window == XCB_WINDOW_NONE || property == XCB_ATOM_NONE)
        return std::nullopt;
    const auto cookie = xcb_get_property(connection_, 0, window, property,
                                         XCB_GET_PROPERTY_TYPE_ANY, 0, longestProperty / 4);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
    if (reply == nullptr)
        return std::nullopt;
    std::optional<std::string> out;
    // Type none means the property is absent, which gives nothing, while an existing empty
    // property gives an empty string.
    if (reply->format == 8 && reply->type != XCB_ATOM_NONE) {
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply));
        out.emplace(bytes, static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    }
    std::free(reply);
    return out;
}

bool X11Connection::flush() {
    // xcb_flush returns a positive value on success and zero or less once the connection has
    // failed.
    return connection_ != nullptr && xcb_flush(connection_) > 0;
}

} // namespace lumaret

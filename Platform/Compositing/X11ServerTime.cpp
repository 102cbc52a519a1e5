/*
 * Reads the X server's present time on a private connection. An input-only window listening for
 * property changes gets an empty append to WM_NAME, and the timestamp of the PropertyNotify that
 * follows is the server's time. awaitPropertyNotice drains queued events, then waits on the
 * connection's socket, until that notice arrives, the connection fails or the deadline passes.
 */
#include "Platform/Compositing/X11ServerTime.h"

#include "Platform/Desktop/X11Connection.h"

#include <poll.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace lumaret {

namespace {

struct Free {
    // Deleter for the events xcb allocates with malloc.
    void operator()(void* pointer) const { std::free(pointer); }
};

// The time of the first property notice on `window`, waiting until `deadline`.
std::optional<std::uint32_t> awaitPropertyNotice(xcb_connection_t* connection, xcb_window_t window,
                                                 std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        // Drains queued events without blocking; each is freed when the loop moves on, and any
        // event other than a PropertyNotify on our window is dropped.
        while (const std::unique_ptr<xcb_generic_event_t, Free> event{
            xcb_poll_for_event(connection)}) {
            if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                continue;
            const auto* notice = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            if (notice->window == window)
                return notice->time;
        }
        if (xcb_connection_has_error(connection) != 0)
            return std::nullopt;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        // Waits at most the time left for the socket to become readable; poll's result is not
        // checked because the loop checks the error state and the deadline again.
        pollfd watched{xcb_get_file_descriptor(connection), POLLIN, 0};
        ::poll(&watched, 1, static_cast<int>(left.count()));
    }
}

} // namespace

std::optional<std::uint32_t> readX11ServerTime(std::chrono::milliseconds wait) {
    // The deadline is taken first, so connecting also counts against `wait`.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    if (std::getenv("DISPLAY") == nullptr)
        return std::nullopt;
    X11Connection connection;
    if (!connection.isOpen())
        return std::nullopt;
    xcb_connection_t* const raw = connection.raw();
    const xcb_window_t window = xcb_generate_id(raw);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // A 1x1 input-only child of the root that is never mapped; it exists only to receive the
    // property notice.
    xcb_create_window(raw, 0, window, connection.root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    // Appending nothing changes nothing but still tells the time.
    xcb_change_property(raw, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                        nullptr);
    xcb_flush(raw);
    return awaitPropertyNotice(raw, window, deadline);
}

} // namespace lumaret

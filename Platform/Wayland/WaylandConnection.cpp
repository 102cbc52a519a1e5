/*
 * Owns a Wayland client connection and its registry. The constructor connects, listens for globals
 * and does a roundtrip, so globals_ already lists what the compositor offers when it returns.
 * bind() picks a global by interface name or takes one from the list, and never asks for a version
 * above the compositor's, the caller's or the library's. readAndDispatch() never blocks: it
 * dispatches what is queued, reads only what the socket already holds, then flushes. Once the
 * display reports an error, or if it never connected, every call fails.
 */
#include "Platform/Wayland/WaylandConnection.h"

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <poll.h>

namespace lumaret {

// A failed connection leaves display_ null, and every later call then reports the connection
// closed.
WaylandConnection::WaylandConnection(const char* name) : display_(wl_display_connect(name)) {
    if (display_ == nullptr)
        return;
    registry_ = wl_display_get_registry(display_);
    static const wl_registry_listener listener = {
        .global = &WaylandConnection::onGlobal,
        .global_remove = &WaylandConnection::onGlobalRemove,
    };
    wl_registry_add_listener(registry_, &listener, this);
    roundtrip();
}

WaylandConnection::~WaylandConnection() {
    // The registry is destroyed before the display it was made on is disconnected.
    if (registry_ != nullptr)
        wl_registry_destroy(registry_);
    if (display_ != nullptr)
        wl_display_disconnect(display_);
}

bool WaylandConnection::isOpen() const {
    return display_ != nullptr && wl_display_get_error(display_) == 0;
}

int WaylandConnection::fileDescriptor() const {
    return display_ != nullptr ? wl_display_get_fd(display_) : -1;
}

const WaylandConnection::Global* WaylandConnection::find(std::string_view interface) const {
    const auto it = std::find_if(globals_.begin(), globals_.end(),
                                 [&](const Global& g) { return g.interface == interface; });
    // The first global of that interface wins when several are announced.
    return it != globals_.end() ? &*it : nullptr;
}

void* WaylandConnection::bind(const wl_interface& interface, std::uint32_t maxVersion) {
    const Global* global = isOpen() ? find(interface.name) : nullptr;
    return global != nullptr ? bind(*global, interface, maxVersion) : nullptr;
}

void* WaylandConnection::bind(const Global& global, const wl_interface& interface,
                              std::uint32_t maxVersion) {
    if (!isOpen() || global.interface != interface.name)
        return nullptr;
    // Compositor 5, maxVersion 3 and library 4 give version 3.
    const std::uint32_t version =
        std::min({global.version, maxVersion, static_cast<std::uint32_t>(interface.version)});
    return wl_registry_bind(registry_, global.name, &interface, version);
}

bool WaylandConnection::roundtrip() {
    return isOpen() && wl_display_roundtrip(display_) >= 0;
}

bool WaylandConnection::readAndDispatch() {
    if (!isOpen())
        return false;
    // Events already read (by a roundtrip) are dispatched before reading more.
    while (wl_display_prepare_read(display_) != 0) {
        if (wl_display_dispatch_pending(display_) < 0)
            return false;
    }
    pollfd readable = {.fd = wl_display_get_fd(display_), .events = POLLIN, .revents = 0};
    // A zero timeout means nothing waits; without data, the prepared read must be cancelled so
    // other readers are not blocked.
    if (::poll(&readable, 1, 0) > 0) {
        if (wl_display_read_events(display_) < 0)
            return false;
    } else {
        wl_display_cancel_read(display_);
    }
    // Flushed afterwards, so requests made by event handlers reach the compositor.
    return wl_display_dispatch_pending(display_) >= 0 && flush();
}

bool WaylandConnection::flush() {
    if (!isOpen())
        return false;
    // A full socket (EAGAIN) is not an error: the rest goes with the next flush.
    return wl_display_flush(display_) >= 0 || errno == EAGAIN;
}

void WaylandConnection::onGlobal(void* data, wl_registry*, std::uint32_t name,
                                 const char* interface, std::uint32_t version) {
    // Globals are appended in announcement order; duplicates of one interface are all kept.
    static_cast<WaylandConnection*>(data)->globals_.push_back({name, interface, version});
}

void WaylandConnection::onGlobalRemove(void* data, wl_registry*, std::uint32_t name) {
    auto& globals = static_cast<WaylandConnection*>(data)->globals_;
    // Removes by the registry name, which is unique among live globals.
    std::erase_if(globals, [&](const Global& g) { return g.name == name; });
}

} // namespace lumaret

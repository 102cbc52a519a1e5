#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct wl_display;
struct wl_registry;
struct wl_interface;

namespace lumaret {

// One connection to the Wayland compositor of $WAYLAND_DISPLAY (or `name`),
// with the globals it offers. The Wayland routes (overlay surfaces, the front
// application) each open their own and bind what they need. Used by one
// thread at a time; that thread calls readAndDispatch() when the descriptor
// is readable, and flush() after sending requests.
class WaylandConnection {
public:
    struct Global {
        std::uint32_t name = 0;
        std::string interface;
        std::uint32_t version = 0;
    };

    explicit WaylandConnection(const char* name = nullptr);
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    // Connected, the globals listed, and no protocol error since.
    bool isOpen() const;
    wl_display* display() const { return display_; }
    int fileDescriptor() const;

    const std::vector<Global>& globals() const { return globals_; }
    const Global* find(std::string_view interface) const;

    // Binds the first global of `interface` at the lower of the offered
    // version and `maxVersion`; null when the compositor does not offer it.
    void* bind(const wl_interface& interface, std::uint32_t maxVersion);
    template <typename T> T* bind(const wl_interface& interface, std::uint32_t maxVersion) {
        return static_cast<T*>(bind(interface, maxVersion));
    }
    // The same for one global of several (outputs, seats).
    void* bind(const Global& global, const wl_interface& interface, std::uint32_t maxVersion);

    // Sends what is queued and waits until the compositor has handled it
    // (and every event it sent back has been dispatched).
    bool roundtrip();
    // Reads what the compositor sent, without blocking, and dispatches it.
    bool readAndDispatch();
    bool flush();

private:
    static void onGlobal(void* data, wl_registry* registry, std::uint32_t name,
                         const char* interface, std::uint32_t version);
    static void onGlobalRemove(void* data, wl_registry* registry, std::uint32_t name);

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    std::vector<Global> globals_;
};

} // namespace lumaret

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct xcb_connection_t;
struct xcb_screen_t;

namespace lumaret {

// One connection to the X server of $DISPLAY (or `display`), with the few
// requests the desktop routes need. Used by one thread at a time.
class X11Connection {
public:
    explicit X11Connection(const char* display = nullptr);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    bool isOpen() const { return connection_ != nullptr; }
    xcb_connection_t* raw() const { return connection_; }
    std::uint32_t root() const { return root_; }
    // The screen of the root, as the server's setup describes it.
    const xcb_screen_t* screen() const { return screen_; }
    int fileDescriptor() const;

    std::uint32_t atom(std::string_view name);
    // The 32-bit items of a property (atoms, windows, cardinals).
    std::vector<std::uint32_t> words(std::uint32_t window, std::uint32_t property);
    // The bytes of a string property.
    std::optional<std::string> text(std::uint32_t window, std::uint32_t property);
    bool flush();

private:
    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    const xcb_screen_t* screen_ = nullptr;
};

} // namespace lumaret

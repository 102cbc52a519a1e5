#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

struct _XDisplay;

namespace lumaret {

// One Xlib connection of our own. Losing the server marks it lost instead of
// ending the process, as Xlib would by default. Used by one thread at a time.
class X11Link {
public:
    // Connects to `name` ($DISPLAY when empty); nullptr when no server answers.
    static std::unique_ptr<X11Link> open(const std::string& name);
    ~X11Link();
    X11Link(const X11Link&) = delete;
    X11Link& operator=(const X11Link&) = delete;

    _XDisplay* display() const { return display_; }
    unsigned long root() const { return root_; }
    int fileDescriptor() const;
    // The name to reach the same server again.
    std::string name() const;
    bool isLost() const { return lost_.load(); }

    // Where the pointer is (root coordinates) and the modifier and button mask.
    struct PointerQuery {
        // False when the pointer is on another screen of a multi-screen server;
        // the mask is valid even then.
        bool onThisScreen = false;
        int x = 0;
        int y = 0;
        unsigned mask = 0;
    };
    // One round trip; nothing when the connection is or becomes lost.
    std::optional<PointerQuery> queryPointer() const;

private:
    explicit X11Link(_XDisplay* display);
    static void markLost(_XDisplay* display, void* link);

    _XDisplay* display_ = nullptr;
    unsigned long root_ = 0;
    std::atomic<bool> lost_{false};
};

} // namespace lumaret
